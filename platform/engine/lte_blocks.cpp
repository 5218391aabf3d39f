/*
 * Defines the shared records once, zeroed and with C linkage; alignas(8) is needed because the
 * packed types alone guarantee at most 4.
 */
#include "lte_blocks.hpp"

extern "C" {
alignas(8) lte::blocks::Atmos atmos{};
alignas(8) lte::blocks::Strong strong{};
alignas(8) lte::blocks::Linex linex{};
alignas(8) lte::blocks::Mol mol{};
alignas(8) lte::blocks::Iso iso{};
alignas(8) lte::blocks::Dummy dummy{};
alignas(8) lte::blocks::Quants quants{};
alignas(8) lte::blocks::Clinex clinex{};
alignas(8) lte::blocks::Cstrong cstrong{};
alignas(8) lte::blocks::Latmos latmos{};
alignas(8) lte::blocks::Lpstuff lpstuff{};
}
