// The engine-linked build of the abundance driver: the engine's entry
// `pelko` called in this process, and the model cache that builds each box's
// engine model file once per run and rebuilds "MODEL" from the stored copy
// for every later engine step.
#pragma once

#include <string>

namespace enginelink {

// The stored model of box n: "MODEL" followed by the box number.
std::string stored_model_name(int n);
// The 16-character command text that stores "MODEL" as box n's model.
std::string store_model_command(int n);

// Both routines take box numbers 1 to 99; any other number ends the run with
// a message on standard output before anything is copied.

// Keeps the "MODEL" the builder has just written and closed as box n's
// stored model, in place of any earlier one; a copy that fails ends the run
// with the failure report.
void store_model(int n);
// Rebuilds "MODEL" from box n's stored model with the atom record carrying
// `iatom` and `abund`; leaves it complete and closed for the engine. The copy
// takes at most 1000 records besides the atom record; a longer stored model
// ends the run with the failure report.
void copy_model(int n, int iatom, double abund);

// The main routine: the driver's line loop with the engine in this process.
void ewmatchlinked_main();

}  // namespace enginelink
