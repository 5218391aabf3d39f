// The group walk of the blends line-list builders `widegroups` and
// `narrowgroups`: for every line of a selection list, the lines of the
// master list "gfCNall.ln1" within a wavelength window around it, given the
// selected line's equivalent width, the first of each group with a positive
// and the rest with a negative wavelength.
#pragma once

#include <cstddef>
#include <string_view>

namespace linetools {

// What distinguishes the builders. Columns are 1-based and inclusive.
struct GroupPreset {
    std::string_view program;         // names the program in its messages
    std::string_view selection_file;  // unit 7, one heading record
    std::size_t selection_width;      // columns of a selection record
    std::size_t numbers_first, numbers_last;  // wavelength, code, EP, log gf
    std::size_t ew_first, ew_last;            // equivalent width
    float window;                     // half-width, Å
    float ep_tolerance;               // identity test, eV
};

// Runs the walk and ends the run: the silent stop when either list ends,
// the step-limit end after 1,000,000 passes.
[[noreturn]] void group_walk(const GroupPreset& preset);

}  // namespace linetools
