// The isochrone points and what each point gives: effective temperature,
// radius, microturbulence, mass interval and V flux.
#include <cmath>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "population/isochrone.hpp"

namespace population {

namespace {
// Single-precision constants of the formulas, widened.
constexpr double kLogTeffSun = 3.761699914932251;  // 3.7617
constexpr double kPointFour = 0.4000000059604645;   // 0.4
}  // namespace

void compute_radius(const double& logl, const double& logte, double& teff, double& radius) {
    teff = std::pow(10.0, logte);
    radius = std::pow(10.0, 0.5 * (logl - 4.0 * (logte - kLogTeffSun)));
}

double compute_micro(const double& logg) { return ((4.44 - logg) * 0.6) / 2.82 + 1.0; }

double compute_dm(const double mass[], int i, int n) {
    // A single point has no neighbour to measure its interval against: it
    // stands for no stars.
    if (n < 2) return 0.0;
    if (i == 1) return mass[1] - mass[0];
    if (i == n) return mass[n - 1] - mass[n - 2];
    return (mass[i] - mass[i - 2]) * 0.5;
}

double vflux(double nstar, double mv) { return nstar * std::pow(10.0, -kPointFour * mv); }

bool load_points(const rio::Layout& layout, Points& p) {
    static const rio::Layout parameter_row("(i3,2f8.3,f10.3,3f10.4)");
    p.n = 0;
    for (int k = 0; k < kMaxPoints; ++k) {
        if (!rio::read_eof(7, layout, p.mass[k], p.logl[k], p.logte[k], p.logg[k], p.unused[k], p.mv[k], p.bv[k]))
            return false;
        compute_radius(p.logl[k], p.logte[k], p.teff[k], p.radius[k]);
        p.vt[k] = compute_micro(p.logg[k]);
        p.n = k + 1;
        rio::write(9, parameter_row, p.n, p.mv[k], p.bv[k], p.teff[k], p.logg[k], p.vt[k], p.radius[k]);
    }
    return rio::input_left(7);
}

}  // namespace population
