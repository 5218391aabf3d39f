/*
 * Supplies solar abundances and atomic masses by atomic number and builds a model's mixture from
 * them. scaled_solar fills log_eps from the solar values, a metallicity shift and explicit
 * overrides, and per_hydrogen turns one entry into a number ratio. The two constant tables hold
 * element 1 in slot 0, whereas log_eps is indexed by z itself.
 */
#include "lte_composition.hpp"

#include <cmath>

namespace lte {

namespace {

// Rows of ten, starting at Z = 1. Kept as float literals on purpose (see solar_log_eps).
constexpr std::array<float, kMaxElement> kSolar = {
    12.00f, 10.99f, 3.31f,  1.42f,  2.79f,  8.55f,  7.97f,  8.87f,  4.48f,  8.08f,   //
    6.32f,  7.58f,  6.49f,  7.56f,  5.53f,  7.20f,  5.28f,  6.52f,  5.13f,  6.35f,   //
    3.10f,  4.94f,  4.02f,  5.69f,  5.53f,  7.50f,  4.91f,  6.25f,  4.29f,  4.67f,   //
    3.13f,  3.63f,  2.37f,  3.38f,  2.63f,  3.23f,  2.41f,  2.92f,  2.23f,  2.61f,   //
    1.40f,  1.97f,  0.00f,  1.83f,  1.10f,  1.70f,  1.24f,  1.76f,  0.82f,  2.14f,   //
    1.03f,  2.24f,  1.51f,  2.23f,  1.13f,  2.22f,  1.22f,  1.63f,  0.80f,  1.49f,   //
    0.00f,  0.98f,  0.55f,  1.09f,  0.35f,  1.17f,  0.51f,  0.97f,  0.15f,  0.96f,   //
    0.13f,  0.75f,  -0.13f, 0.69f,  0.28f,  1.39f,  1.37f,  1.69f,  0.87f,  1.17f,   //
    0.83f,  2.06f,  0.71f,  0.00f,  0.00f,  0.00f,  0.00f,  0.00f,  0.00f,  0.09f,   //
    0.00f,  -0.50f, 0.00f,  0.00f,  0.00f};

constexpr std::array<double, kMaxElement> kMass = {
    1.008,   4.0026,  6.94,    9.0122,  10.81,   12.011,  14.007,  15.999,  18.998,  20.180,
    22.990,  24.305,  26.982,  28.085,  30.974,  32.06,   35.45,   39.948,  39.098,  40.078,
    44.956,  47.867,  50.942,  51.996,  54.938,  55.845,  58.933,  58.693,  63.546,  65.38,
    69.723,  72.630,  74.922,  78.971,  79.904,  83.798,  85.468,  87.62,   88.906,  91.224,
    92.906,  95.95,   98.0,    101.07,  102.91,  106.42,  107.87,  112.41,  114.82,  118.71,
    121.76,  127.60,  126.90,  131.29,  132.91,  137.33,  138.91,  140.12,  140.91,  144.24,
    145.0,   150.36,  151.96,  157.25,  158.93,  162.50,  164.93,  167.26,  168.93,  173.05,
    174.97,  178.49,  180.95,  183.84,  186.21,  190.23,  192.22,  195.08,  196.97,  200.59,
    204.38,  207.2,   208.98,  209.0,   210.0,   222.0,   223.0,   226.0,   227.0,   232.04,
    231.04,  238.03,  237.0,   244.0,   243.0};

}  // namespace

// Widening keeps the float's rounding: 10.99f becomes about 10.9899998, not the double 10.99. z
// must lie in 1 .. kMaxElement, since z = 0 would wrap the index.
double solar_log_eps(int z) { return static_cast<double>(kSolar[static_cast<std::size_t>(z - 1)]); }

double atomic_mass(int z) { return kMass[static_cast<std::size_t>(z - 1)]; }

Composition Composition::scaled_solar(double metallicity,
                                      const std::vector<std::pair<int, double>>& overrides) {
  Composition c;
  // At metallicity -1 iron (z = 26) drops from 7.50 to 6.50, while helium stays at 10.99.
  for (int z = 1; z <= kMaxElement; ++z) c.log_eps[z] = solar_log_eps(z) + (z > 2 ? metallicity : 0.0);
  // Applied after the shift, so an override is an absolute value that metallicity does not alter;
  // if an element is listed twice, the last entry wins.
  for (const auto& [z, value] : overrides) c.log_eps[z] = value;
  return c;
}

// On the scale where hydrogen is 12, a log eps of 7.50 gives 10^-4.5, about 3.2e-5.
double Composition::per_hydrogen(int z) const { return std::pow(10.0, log_eps[z] - 12.0); }

}  // namespace lte
