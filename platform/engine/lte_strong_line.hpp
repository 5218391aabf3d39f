#pragma once

// The line's opacity through the engine's shared records and the routines linked into
// the engine: the engine fills `atmos`, its line's `linetab` entry at the reference layer
// and strong line 1, has statsum fill the element's row of `upart` and strongprep prepare
// the line, and takes the line-centre opacity, Doppler width and damping parameter of
// every layer back from `strong`. The line's van der Waals damping enters through `strong`'s `c6`
// (lte_damping.hpp).

#include <array>

#include "lte_atomic_data.hpp"
#include "lte_composition.hpp"
#include "lte_limits.hpp"
#include "lte_line_file.hpp"
#include "lte_model_file.hpp"
#include "lte_synthesis.hpp"
#include "lte_transfer.hpp"

namespace lte {

// The unit of the engine's log "logfile", on which the linked routines print their
// tables. The drivers and the model builder use none above 20.
inline constexpr int kLogUnit = 61;

// A line's species code as the linked routines receive it: the single-precision value
// widened to double (Ca II is 20.100000381469727).
double linked_code(double species);

// Weight of a neutral helium atom as a van der Waals perturber, relative to a hydrogen
// atom, for an absorber of mass_amu: Unsoeld's C6 goes as the perturber's dipole
// polarisability (4.5 a0^3 for H, 1.383 a0^3 for He) and the width as C6^0.4 v^0.6, v the
// mean relative speed.
double helium_perturber_weight(double mass_amu);

// Sets f.kappa_line (per gram, at H = 1), f.doppler and f.damping for `line` (checked by
// check_line). Needs f.kappa_c and the layer states of every layer; reference_layer
// (from 0) is the layer whose continuum optical depth is nearest 1.
void strong_line_opacity(const Atmosphere& atm, const Line& line, const Composition& composition,
                         const AtomicData& data, const std::array<LayerState, kMaxLayers>& layers,
                         int reference_layer, LineFormation& f);

}  // namespace lte
