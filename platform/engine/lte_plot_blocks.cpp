/*
 * Defines the zero-filled plot records once, under unmangled C names.
 */
#include "lte_plot_blocks.hpp"

extern "C" {
alignas(8) lte::blocks::Pstuff pstuff{};
alignas(8) lte::blocks::Syndat syndat{};
alignas(8) lte::blocks::Chars chars{};
alignas(8) lte::blocks::Newfact newfact{};
}
