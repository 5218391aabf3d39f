// narrowgroups: blends line list for the 70-column selection list "cr.list"
// (engine line list records) with a 0.2 Å window.
#include "common/runend.hpp"
#include "linetools/groupwalk.hpp"

int main() {
    static const linetools::GroupPreset preset{
        .program = "narrowgroups",
        .selection_file = "cr.list",
        .selection_width = 70,
        .numbers_first = 1,
        .numbers_last = 70,
        .ew_first = 61,
        .ew_last = 70,
        .window = 0.2f,
        .ep_tolerance = 0.02f,
    };
    rio::program([] { linetools::group_walk(preset); });
}
