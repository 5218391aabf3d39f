#pragma once

// Substitute for the outside LTE line-analysis engine.
//
// pelko() works in the current working directory: it reads the model atmosphere "MODEL"
// and the single-line file "INPUT", computes the line's equivalent width and the
// continuum flux at its wavelength, and writes "OUTPUT" (records 6 and 7 carry the
// equivalent width in mA and the continuum flux F_lambda in erg s^-1 cm^-2 A^-1 as two
// numbers in columns 53-75) and the readable "logfile". Both files are closed on return.
//
// The line's opacity goes through the engine's shared records (lte_blocks.hpp) and the
// routines linked into the engine, statsum, strongprep and broadfix, which print their
// tables in "logfile" (lte_strong_line.hpp).
//
// Failures (missing or malformed MODEL or INPUT, a molecule, an ionisation stage without
// atomic data, ...) print one line on standard error, leave no "OUTPUT" at all (an OUTPUT
// left by an earlier run is removed first) and are reported through pelko_failed().
// pelko() throws nothing; it ends the process only where the record I/O layer ends a run
// (a failed write of "logfile") or a linked routine refuses its records, which a line the
// engine has accepted never makes it do.
void pelko();

// True when the most recent pelko() call failed and wrote no OUTPUT; also true before
// the first call.
bool pelko_failed();
