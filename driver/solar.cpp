// The solar abundance table and the start abundance of a line.
#include <cmath>

#include "driver/driver.hpp"

namespace driver {

// Single-precision values of the two-decimal table, widened.
const double xabu[95] = {
    12.00f, 10.99f, 3.31f, 1.42f, 2.79f, 8.55f, 7.97f,  8.87f, 4.48f, 8.08f,   // 1-10
    6.32f,  7.58f,  6.49f, 7.56f, 5.53f, 7.20f, 5.28f,  6.52f, 5.13f, 6.35f,   // 11-20
    3.10f,  4.94f,  4.02f, 5.69f, 5.53f, 7.50f, 4.91f,  6.25f, 4.29f, 4.67f,   // 21-30
    3.13f,  3.63f,  2.37f, 3.38f, 2.63f, 3.23f, 2.41f,  2.92f, 2.23f, 2.61f,   // 31-40
    1.40f,  1.97f,  0.00f, 1.83f, 1.10f, 1.70f, 1.24f,  1.76f, 0.82f, 2.14f,   // 41-50
    1.03f,  2.24f,  1.51f, 2.23f, 1.13f, 2.22f, 1.22f,  1.63f, 0.80f, 1.49f,   // 51-60
    0.00f,  0.98f,  0.55f, 1.09f, 0.35f, 1.17f, 0.51f,  0.97f, 0.15f, 0.96f,   // 61-70
    0.13f,  0.75f,  -0.13f, 0.69f, 0.28f, 1.39f, 1.37f, 1.69f, 0.87f, 1.17f,  // 71-80
    0.83f,  2.06f,  0.71f, 0.00f, 0.00f, 0.00f, 0.00f,  0.00f, 0.00f, 0.09f,   // 81-90
    0.00f,  -0.50f, 0.00f, 0.00f, 0.00f,                                       // 91-95
};

// Accepts a code whose rounded value is a position in the 95-entry table: 0.3 rounds to 0 and
// 607.0 lies above 95, so both are refused.
bool has_solar_abundance(double code) {
    double z = nearest(code);
    return z >= 1 && z <= 95;
}

// The index is not checked here, so callers test has_solar_abundance first. Rounding removes the
// fraction of the code: 26.1 reads xabu[25] = 7.50, and with feh = -1.5 the start abundance is
// 6.0.
double get_start_abund(const double& feh, const double& code) {
    return xabu[static_cast<int>(nearest(code)) - 1] + feh;
}

}  // namespace driver
