// The driver's routines called in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "common/testing/progtest.hpp"
#include "driver/driver.hpp"

namespace {

using namespace driver;

// Halves round away from zero, so 26.5 gives 27 and -0.5 gives -1. The table is indexed from zero:
// the entry for code 26 is xabu[25].
TEST(DriverRoutines, NearestAndTheSolarTable) {
    const std::pair<double, double> cases[] = {{26.1, 26}, {26.5, 27}, {-0.5, -1}, {0.49, 0}, {106.0, 106}};
    for (auto [x, n] : cases) EXPECT_EQ(nearest(x), n) << x;
    EXPECT_EQ(xabu[25], 7.5);
    EXPECT_EQ(xabu[1], 10.989999771118164);  // 10.99 as a single-precision value
    EXPECT_EQ(xabu[72], static_cast<double>(-0.13f));
    // The code 26.1 rounds to 26, whose table entry 7.5 plus the offset -1.5 gives 6.0.
    EXPECT_EQ(get_start_abund(-1.5, 26.1), 6.0);
    // A code is judged by its rounded value: 95.4 becomes 95 and passes, 95.5 becomes 96 and does
    // not. 1e300, far beyond the range of an int, must be turned down as well.
    for (double code : {0.49, 95.5, 106.0, 607.0, -3.0, 1e300}) EXPECT_FALSE(has_solar_abundance(code)) << code;
    for (double code : {0.5, 1.0, 95.4}) EXPECT_TRUE(has_solar_abundance(code)) << code;
}

TEST(DriverRoutines, CurveOfGrowthStepExponents) {
    struct Case {
        double ewavg, ewobs, exponent;
    };
    // At 5000 A a reduced width of -5.2 is 31.547 mA.
    const Case cases[] = {
        {10.0, 20.0, 1.0},   // both on the linear part
        {20.0, 31.5, 1.0},
        {100.0, 40.0, 2.0},  // both at or above the limit
        {31.6, 50.0, 2.0},
        {100.0, 20.0, 1.5},  // one on each side
        {20.0, 100.0, 1.5},
    };
    // Each case restarts from 6.0 because the routine updates the abundance in place. For 100
    // against 20 mA the change is 1.5 * log10(0.2) = -1.048.
    for (const auto& c : cases) {
        double abund = 6.0;
        estimate_next_abund(5000.0, c.ewavg, c.ewobs, abund);
        EXPECT_NEAR(abund - 6.0, c.exponent * std::log10(c.ewobs / c.ewavg), 1e-12) << c.ewavg << " " << c.ewobs;
    }
    // A width that is not a number takes the exponent 1.5 and leaves no
    // finite abundance.
    double abund = 6.0;
    estimate_next_abund(5000.0, std::nan(""), 20.0, abund);
    EXPECT_TRUE(std::isnan(abund));
}

// The bound is inclusive and exact: 1 + tol is representable as a double, so the subtraction gives
// back tol itself and the next double above it already fails. A tolerance of plain 0.02 would
// accept that value too.
TEST(DriverRoutines, ConvergenceToleranceIsTheWidenedSinglePrecisionValue) {
    const double tol = 0.019999999552965164;
    EXPECT_TRUE(converged(1.0 + tol, 1.0));
    EXPECT_FALSE(converged(std::nextafter(1.0 + tol, 2.0), 1.0));
    EXPECT_TRUE(converged(1.0 - tol, 1.0));
    // A NaN compares false and a zero observed width makes the quotient infinite, so neither
    // counts as converged.
    EXPECT_FALSE(converged(std::nan(""), 1.0));
    EXPECT_FALSE(converged(1.0, 0.0));
}

// The order of the two calls matters: compute_weighted_ew reads the weights that
// compute_ew_weights leaves in rl.wt.
TEST(DriverRoutines, WeightsAndTheWeightedWidth) {
    rpars_block<40> rp{};
    ipars_block<40> ip{};
    rline_block<40> rl{};
    // The 3 is the box count that bounds the loops, so only the first three of the 40 slots take
    // part.
    Driver d{Variant::ewmatch, Build{3, 20, 7}, view(rp, ip, rl, nullptr, nullptr)};
    double radius[3] = {1, 2, 3}, flux[3] = {1, 0.5, 2}, ew[3] = {10, 20, 30};
    int nstar[3] = {4, 1, 0};
    for (int i = 0; i < 3; ++i) {
        rp.radius[i] = radius[i];
        rl.flux[i] = flux[i];
        rl.ew[i] = ew[i];
        ip.nstar[i] = nstar[i];
    }
    // R^2 F N: 4, 2, 0
    EXPECT_EQ(compute_ew_weights(d), 6.0);
    EXPECT_DOUBLE_EQ(rl.wt[0], 4.0 / 6.0);
    EXPECT_DOUBLE_EQ(rl.wt[1], 2.0 / 6.0);
    EXPECT_EQ(rl.wt[2], 0.0);
    // The raw products serve here because the normalising factor cancels: 80 / 6 = 13.33. The
    // third box's 30 mA has no influence, its weight being 0.
    EXPECT_DOUBLE_EQ(compute_weighted_ew(d), (10.0 * 4 + 20.0 * 2) / 6.0);
}

class BoxOutput : public ::testing::Test {
protected:
    // in_dir_ is built from dir_, so dir_ has to be declared first; it is then also destroyed
    // last.
    progtest::WorkDir dir_;
    progtest::InDirectory in_dir_{dir_};
};

// The filler record has numbers in every part, so a value taken from the wrong record or column
// shows up as a wrong result instead of a read error.
TEST_F(BoxOutput, OnlyColumns53To75OfTheValueRecordAreRead) {
    const std::string other = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28";
    struct Case {
        std::string value_field;  // from column 53 on
        double ew, flux;
    };
    const Case cases[] = {
        {"  12.5   3.25", 12.5, 3.25},
        {"12.5,3.25", 12.5, 3.25},
        {"      1.5E+01  2.0E-01", 15.0, 0.2},
        // only 23 characters: the flux is cut after column 75
        {"  12.5             3.2599999", 12.5, 3.25},
    };
    rpars_block<40> rp{};
    ipars_block<40> ip{};
    rline_block<40> rl{};
    Driver d{Variant::ewmatch, Build{10, 20, 7}, view(rp, ip, rl, nullptr, nullptr)};
    for (const auto& c : cases) {
        for (int n = 1; n <= 10; ++n) {
            std::string text;
            for (int r = 1; r <= 6; ++r) text += other + "\n";
            // The values stand in record 7 only; record 6 is filler, so reading that one instead
            // would fail the test.
            text += other.substr(0, 52) + c.value_field + "\n" + other + "\n";
            dir_.write("output." + std::to_string(n), text);
        }
        get_ews_and_fluxes(d);
        EXPECT_EQ(rl.ew[6], c.ew) << c.value_field;  // box 7: "output.7"
        EXPECT_EQ(rl.flux[9], c.flux) << c.value_field;  // box 10: "output.10"
    }
}

// The second call needs the same sources again, so the files must be copied, not moved. The box
// number goes into the name without padding.
TEST_F(BoxOutput, CopyCommandsOfBoxes7And10) {
    dir_.write("OUTPUT", "engine output\n");
    dir_.write("logfile", "engine log\n");
    organize_output(7);
    organize_output(10);
    for (const char* f : {"output.7", "output.10"}) EXPECT_EQ(dir_.read(f), "engine output\n") << f;
    for (const char* f : {"log.7", "log.10"}) EXPECT_EQ(dir_.read(f), "engine log\n") << f;
}

}  // namespace
