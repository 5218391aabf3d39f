// The per-point routines of the isochrone programs. Expected values were
// computed in python3 from the formulas with the single-precision constants
// widened (struct pack/unpack 'f' for the single-precision roundings).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "population/isochrone.hpp"

namespace {

using namespace population;

TEST(InitialMassFunction, FourPiecesInSinglePrecision) {
    struct Case {
        double m, xi;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.05, 1.0098004341125488},   // 0.877 (0.05/0.08)^-0.3
        {0.08, 0.8769999742507935},   // the first piece ends at 0.08: 0.877 itself
        {0.2, 0.2664879560470581},    // 0.877 2.5^-1.3
        {0.5, 0.08097586780786514},   // third piece; equal to the second's limit
        {1.0, 0.01644320972263813},   // fourth piece; equal to the third's limit
        {2.0, 0.0025304958689957857},
        // Defined above 0.01 only: no stars at or below it, none for NaN.
        {0.01, 0.0},
        {0.005, 0.0},
        {-1.0, 0.0},
        {nan, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(massfn(c.m), c.xi) << c.m;
        EXPECT_EQ(massfn(c.m, 0.1), c.xi * 0.1) << c.m;  // N = xi widened times dm
    }
    // xi is held in single precision: every value is a float.
    for (double m = 0.02; m < 5.0; m += 0.37) EXPECT_EQ(massfn(m), static_cast<float>(massfn(m))) << m;
}

TEST(IsochronePoint, TeffRadiusAndMicroturbulence) {
    struct Case {
        double logl, logte, teff, radius;
    };
    const Case cases[] = {
        // The solar point: R is not exactly 1 since 3.7617 is a widened float.
        {0.0, 3.7617, 5776.968506969277, 0.999999608248616},
        {2.0, 3.6, 3981.0717055349733, 21.05716158994208},
        {-1.0, 3.9, 7943.282347242814, 0.16726297994042652},
    };
    for (const auto& c : cases) {
        double teff = 0, radius = 0;
        compute_radius(c.logl, c.logte, teff, radius);
        EXPECT_DOUBLE_EQ(teff, c.teff);
        EXPECT_DOUBLE_EQ(radius, c.radius);
    }
    EXPECT_EQ(compute_micro(4.44), 1.0);
    EXPECT_DOUBLE_EQ(compute_micro(0.0), 1.94468085106383);
    EXPECT_DOUBLE_EQ(compute_micro(5.0), 0.8808510638297873);
}

TEST(IsochronePoint, MassIntervalOneSidedAtTheEnds) {
    const double mass[] = {0.1, 0.2, 0.4};
    EXPECT_EQ(compute_dm(mass, 1, 3), 0.2 - 0.1);
    EXPECT_EQ(compute_dm(mass, 2, 3), (0.4 - 0.1) * 0.5);
    EXPECT_EQ(compute_dm(mass, 3, 3), 0.4 - 0.2);
    EXPECT_DOUBLE_EQ(compute_dm(mass, 2, 3), 0.15);
    EXPECT_EQ(compute_dm(mass, 1, 2), 0.1);
    EXPECT_EQ(compute_dm(mass, 2, 2), 0.1);
    // A single point has no second mass: no interval, no stars.
    const double one[] = {0.5};
    EXPECT_EQ(compute_dm(one, 1, 1), 0.0);
}

}  // namespace
