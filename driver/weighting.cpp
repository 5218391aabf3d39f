// Box weights, the weighted equivalent width and the curve-of-growth step.
#include <cmath>

#include "common/recio.hpp"
#include "driver/driver.hpp"

namespace driver {

// Needs the fluxes of the current engine runs in place. Returns the sum of the raw weights, while
// b.wt is left normalised to a sum of 1 within rounding.
double compute_ew_weights(Driver& d) {
    Blocks& b = d.b;
    double sum = 0.0;
    for (int i = 0; i < d.build.boxes; ++i) {
        // Real-valued star counts, when the block has them, take precedence over the integer ones.
        double stars = b.nstar_real ? b.nstar_real[i] : static_cast<double>(b.nstar[i]);
        b.wt[i] = b.radius[i] * b.radius[i] * b.flux[i] * stars;
        sum += b.wt[i];
    }
    // A second loop is needed because the sum is complete only after the first.
    for (int i = 0; i < d.build.boxes; ++i) b.wt[i] /= sum;
    return sum;
}

// Dividing by the weights' own sum makes the result independent of their scale.
double compute_weighted_ew(Driver& d) {
    Blocks& b = d.b;
    double ew_sum = 0.0, wt_sum = 0.0;
    for (int i = 0; i < d.build.boxes; ++i) {
        ew_sum += b.ew[i] * b.wt[i];
        wt_sum += b.wt[i];
    }
    if (d.variant == Variant::ewmatchone) {
        // The iteration report: each box's share of the weighted width.
        static const rio::Layout a("(a)");
        rio::write(6, a, "i,   EW(i),  frac_EW");
        for (int i = 0; i < d.build.boxes; ++i) rio::write_list(6, i + 1, b.ew[i], b.ew[i] * b.wt[i] / wt_sum);
    }
    return ew_sum / wt_sum;
}

// Updates abund in place. Widths are in mA and wave in Angstrom, hence the -3 in the logarithms
// below.
void estimate_next_abund(const double& wave, const double& ewavg, const double& ewobs, double& abund) {
    constexpr double kLinearLimit = static_cast<double>(-5.2f);
    const double ratio = ewobs / ewavg;
    // Reduced widths log(W / lambda), W in Angstrom.
    const double xc = std::log10(ewavg / wave) - 3.0;
    const double xo = std::log10(ewobs / wave) - 3.0;
    // At 5000 A, 20 mA gives -5.40, below the limit, and 100 mA gives -4.70, above it.
    if (xc < kLinearLimit && xo < kLinearLimit) {
        abund = abund + std::log10(ratio);
    } else if (xc >= kLinearLimit && xo >= kLinearLimit) {
        abund = abund + std::log10(std::pow(ratio, 2.0));
    } else {
        // The two widths lie on opposite sides of the limit, or one is NaN and failed both tests
        // above.
        abund = abund + std::log10(std::pow(ratio, 1.5));
    }
}

// The difference is relative to the observed width: for 20 mA, 20.3 passes (0.015) and 20.5 does
// not (0.025).
bool converged(double ewavg, double ewobs) {
    constexpr double kTolerance = static_cast<double>(0.02f);
    return std::fabs((ewavg - ewobs) / ewobs) <= kTolerance;
}

}  // namespace driver
