// widegroups: blends line list for the 80-column selection list "ca.lines"
// (a line list file) with a 0.6 Å window.
#include "common/runend.hpp"
#include "linetools/groupwalk.hpp"

int main() {
    static const linetools::GroupPreset preset{
        .program = "widegroups",
        .selection_file = "ca.lines",
        .selection_width = 80,
        .numbers_first = 6,  // after the identifier
        .numbers_last = 80,
        .ew_first = 75,
        .ew_last = 80,
        .window = 0.6f,
        .ep_tolerance = 0.03f,
    };
    rio::program([] { linetools::group_walk(preset); });
}
