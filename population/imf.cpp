// The initial mass function: a four-piece power law held in single
// precision.
#include <cmath>

#include "population/isochrone.hpp"

namespace population {

namespace {
// Single-precision constants widened.
constexpr double kCoefficient = 0.8769999742507935;  // 0.877
constexpr double kSlope1 = -0.30000001192092896;     // below 0.08
constexpr double kSlope2 = -1.2999999523162842;      // 0.08 to 0.5
constexpr double kSlope3 = -2.299999952316284;       // 0.5 to 1
constexpr double kSlope4 = -2.700000047683716;       // from 1 on
}  // namespace

double massfn(const double& m) {
    double xi;
    if (m > 0.01 && m <= 0.08) {
        xi = kCoefficient * std::pow(m / 0.08, kSlope1);
    } else if (m > 0.08 && m < 0.5) {
        xi = kCoefficient * std::pow(m / 0.08, kSlope2);
    } else if (m >= 0.5 && m < 1.0) {
        xi = kCoefficient * std::pow(0.5 / 0.08, kSlope2) * std::pow(m / 0.5, kSlope3);
    } else if (m >= 1.0) {
        xi = kCoefficient * std::pow(0.5 / 0.08, kSlope2) * std::pow(1.0 / 0.5, kSlope3) * std::pow(m / 1.0, kSlope4);
    } else {
        // Defined above 0.01 only: no stars below, none for a mass that is
        // not a number.
        xi = 0.0;
    }
    return static_cast<double>(static_cast<float>(xi));
}

double massfn(const double& m, const double& dm) { return massfn(m) * dm; }

}  // namespace population
