#include "common/testing/progtest.hpp"
#include "numlib/crosscorr.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/recio.hpp"
#include "fixture.hpp"

using namespace numlib;
using numlib::test::Case;
using numlib::test::load_case;

namespace fs = std::filesystem;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct CrossRun {
    std::vector<std::string> lags;  // lines of the lag table (unit 8)
    std::vector<std::string> result;  // lines on unit 1
    int ish;
};

std::vector<std::string> lines_of(const fs::path& p) { return progtest::lines_of(progtest::slurp(p)); }

CrossRun run_cross(const std::vector<double>& x, const std::vector<double>& y, int m, int ish) {
    std::string templ = (fs::temp_directory_path() / "numlibcross.XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
    const fs::path dir = templ;
    rio::open(8, (dir / "lags").string());
    rio::open(1, (dir / "result").string());
    CrossRun r;
    r.ish = ish;
    cross(x.data(), y.data(), static_cast<int>(x.size()), m, r.ish);
    rio::close(8);
    rio::close(1);
    r.lags = lines_of(dir / "lags");
    r.result = lines_of(dir / "result");
    fs::remove_all(dir);
    return r;
}

// Pearson coefficient of x(k), y(k + lag) over k = lo..hi (1-based), by the
// two-pass formula: an independent route to the same number.
double pearson(const std::vector<double>& x, const std::vector<double>& y, int lo, int hi, int lag) {
    double mx = 0, my = 0;
    const int n = hi - lo + 1;
    for (int k = lo; k <= hi; ++k) mx += x[static_cast<std::size_t>(k - 1)], my += y[static_cast<std::size_t>(k - 1 + lag)];
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (int k = lo; k <= hi; ++k) {
        const double dx = x[static_cast<std::size_t>(k - 1)] - mx, dy = y[static_cast<std::size_t>(k - 1 + lag)] - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    return sxy / std::sqrt(sxx * syy);
}

struct LagLine {
    int lag;
    double r;
};

LagLine parse(const std::string& line) {
    EXPECT_EQ(line.size(), 12u) << "'" << line << "'";
    LagLine l{};
    l.lag = std::atoi(line.substr(0, 5).c_str());
    l.r = std::strtod(line.substr(6).c_str(), nullptr);
    return l;
}

std::string result_line(int ish, const std::string& coefficient) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%4d", ish);
    return std::string(" THE SPECTRUM IS SHIFTED BY ") + buf + " DIODES, WITH A CROSS PRODUCT OF " + coefficient;
}

// A spectrum with two absorption lines on a sloping continuum.
std::vector<double> spectrum(int n, double shift = 0) {
    std::vector<double> v;
    for (int k = 1; k <= n; ++k) {
        const double p = k - shift;
        v.push_back(1.0 + 0.002 * p - 0.5 * std::exp(-0.5 * std::pow((p - 12.0) / 1.5, 2)) -
                    0.3 * std::exp(-0.5 * std::pow((p - 22.0) / 2.5, 2)));
    }
    return v;
}

TEST(Cross, OneTrialWhenTheHalfWidthIsZero) {
    const auto x = spectrum(40);
    const auto y = spectrum(40, 2.0);  // y(k + 2) = x(k)
    const CrossRun r = run_cross(x, y, 0, 2);
    ASSERT_EQ(r.lags.size(), 1u);
    EXPECT_EQ(r.lags[0], "    2  1.000");
    EXPECT_EQ(r.ish, 2);
    ASSERT_EQ(r.result.size(), 1u);
    EXPECT_EQ(r.result[0], result_line(2, "  1.0000000E+00"));
}

TEST(Cross, FindsTheShiftOfAShiftedCopy) {
    const auto x = spectrum(50);
    const auto y = spectrum(50, 3.0);
    const CrossRun r = run_cross(x, y, 4, 0);
    ASSERT_EQ(r.lags.size(), 9u);
    for (int j = 0; j < 9; ++j) {
        const LagLine l = parse(r.lags[static_cast<std::size_t>(j)]);
        EXPECT_EQ(l.lag, j - 4);
        EXPECT_NEAR(l.r, pearson(x, y, 5, 45, j - 4), 0.0005 + 1e-12);
    }
    EXPECT_EQ(r.ish, 3);
    EXPECT_EQ(r.lags[7], "    3  1.000");
    EXPECT_EQ(r.result[0], result_line(3, "  1.0000000E+00"));
}

TEST(Cross, NoisySpectraMatchNumpy) {
    const Case c = load_case("crosscorr.txt", "shifted");
    const CrossRun r = run_cross(c["x"], c["y"], c.integer("m"), c.integer("ish"));
    const auto& lags = c["lags"];
    const auto& want = c["r"];
    ASSERT_EQ(r.lags.size(), lags.size());
    double best_r = -2;
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const LagLine l = parse(r.lags[j]);
        EXPECT_EQ(l.lag, static_cast<int>(lags[j]));
        EXPECT_NEAR(l.r, want[j], 0.0005 + 1e-12) << j;
        if (static_cast<int>(lags[j]) == c.integer("best")) best_r = want[j];
    }
    EXPECT_EQ(r.ish, c.integer("best"));
    const std::string line = r.result.at(0);
    EXPECT_EQ(line.substr(0, line.size() - 15), result_line(r.ish, "").substr(0, line.size() - 15));
    EXPECT_NEAR(std::strtod(line.substr(line.size() - 15).c_str(), nullptr), best_r, 1e-7);
}

TEST(Cross, SpectraOnALargeLevelOrNearOneKeepTheirCoefficients) {
    struct Case {
        const char* what;
        double level, feature, noise;
        int shift;  // of the feature in Y; the best shift when there is a feature
    };
    const Case cases[] = {
        {"unit noise on 1e8", 1e8, 0.0, 1.0, 0},
        {"a shifted spectrum on 1e8", 1e8, 1.0, 0.05, 2},
        {"weak lines near 1", 1.0, 2e-6, 2e-7, -1},
    };
    std::mt19937_64 rng(20240611);
    std::normal_distribution<double> gauss;
    const int n = 60, m = 4;
    for (const auto& c : cases) {
        // The spread about the level, and the spectra: X - level and
        // Y - level give the spread back exactly, so the reference
        // coefficients come from values of order 1.
        std::vector<double> dx, dy, x, y;
        const auto sx = spectrum(n), sy = spectrum(n, c.shift);
        for (int k = 0; k < n; ++k) {
            x.push_back(c.level + (c.feature * (sx[static_cast<std::size_t>(k)] - 1.0) + c.noise * gauss(rng)));
            y.push_back(c.level + (c.feature * (sy[static_cast<std::size_t>(k)] - 1.0) + c.noise * gauss(rng)));
            dx.push_back(x.back() - c.level);
            dy.push_back(y.back() - c.level);
        }
        const CrossRun r = run_cross(x, y, m, 0);
        ASSERT_EQ(r.lags.size(), static_cast<std::size_t>(2 * m + 1)) << c.what;
        int best_lag = 0;
        double best = -2;
        for (int j = 0; j <= 2 * m; ++j) {
            const LagLine l = parse(r.lags[static_cast<std::size_t>(j)]);
            const double want = pearson(dx, dy, m + 1, n - m - 1, j - m);
            EXPECT_EQ(l.lag, j - m) << c.what;
            EXPECT_LE(std::fabs(l.r), 1.0) << c.what << " lag " << l.lag;
            EXPECT_NEAR(l.r, want, 0.0005 + 1e-12) << c.what << " lag " << l.lag;
            if (want > best) {
                best = want;
                best_lag = j - m;
            }
        }
        if (c.feature != 0.0) {
            EXPECT_EQ(best_lag, c.shift) << c.what;
        }
        EXPECT_EQ(r.ish, best_lag) << c.what;
        const std::string line = r.result.at(0);
        EXPECT_NEAR(std::strtod(line.substr(line.size() - 15).c_str(), nullptr), best, 1e-7) << c.what;
    }
}

TEST(Cross, EqualMaximaGiveTheSmallestShift) {
    std::vector<double> x;
    for (int k = 1; k <= 30; ++k) x.push_back(k % 2);
    const CrossRun r = run_cross(x, x, 2, 0);
    ASSERT_EQ(r.lags.size(), 5u);
    EXPECT_EQ(r.lags[0], "   -2  1.000");
    EXPECT_EQ(r.lags[1], "   -1 -1.000");
    EXPECT_EQ(r.lags[2], "    0  1.000");
    EXPECT_EQ(r.ish, -2);
}

TEST(Cross, AllNegativeGivesTheLeastNegative) {
    std::vector<double> x, y;
    for (int k = 1; k <= 30; ++k) {
        x.push_back(k);
        y.push_back(-0.01 * k * k * k + 0.3 * std::sin(k));
    }
    const CrossRun r = run_cross(x, y, 3, 1);
    int best_lag = 0;
    double best = -2;
    for (int lag = -2; lag <= 4; ++lag) {
        const double p = pearson(x, y, 5, 25, lag);
        ASSERT_LT(p, 0.0);
        if (p > best) best = p, best_lag = lag;
    }
    EXPECT_EQ(r.ish, best_lag);
}

TEST(Cross, OnePixelPerSumGivesZeroEverywhere) {
    // N = 2 (M + |ISH| + 1): MIN = MAX, one pixel in every sum.
    const int m = 2, ish = -1;
    const auto x = spectrum(8);
    const auto y = spectrum(8, 1.0);
    const CrossRun r = run_cross(x, y, m, ish);
    ASSERT_EQ(r.lags.size(), 5u);
    for (const auto& l : r.lags) EXPECT_EQ(l.substr(5), "  0.000");
    EXPECT_EQ(r.ish, ish - m);
    EXPECT_EQ(r.result[0], result_line(-3, "  0.0000000E+00"));
}

TEST(Cross, PixelsOutsideTheRangeNeverEnter) {
    const int n = 40, m = 3, ish = -2;
    const auto x = spectrum(n);
    const auto y = spectrum(n, -1.0);
    auto xg = x, yg = y;
    for (int k = 1; k <= m + 2; ++k) xg[static_cast<std::size_t>(k - 1)] = kNaN;  // X(1 .. M+|ISH|)
    for (int k = n - m - 2; k <= n; ++k) xg[static_cast<std::size_t>(k - 1)] = kNaN;  // X(N-M-|ISH| .. N)
    yg[static_cast<std::size_t>(n - 1)] = kNaN;  // Y(N) is never reached
    const CrossRun clean = run_cross(x, y, m, ish);
    const CrossRun dirty = run_cross(xg, yg, m, ish);
    EXPECT_EQ(dirty.lags, clean.lags);
    EXPECT_EQ(dirty.result, clean.result);
    EXPECT_EQ(clean.ish, -1);
}

TEST(Cross, NaNCoefficientIsNeverTheBest) {
    // M = 3, ISH = 0, N = 30: Y(29) enters only the sums of shift 3.
    const auto x = spectrum(30);
    auto y = spectrum(30, 1.0);
    y[28] = kNaN;
    const CrossRun r = run_cross(x, y, 3, 0);
    ASSERT_EQ(r.lags.size(), 7u);
    EXPECT_EQ(r.lags[6], "    3    NaN");
    EXPECT_EQ(r.ish, 1);
    EXPECT_EQ(r.lags[4], "    1  1.000");
}

TEST(Cross, EveryCoefficientNaNKeepsTheTrialShift) {
    auto x = spectrum(30);
    x[14] = kNaN;
    const auto y = spectrum(30);
    const CrossRun r = run_cross(x, y, 2, 1);
    EXPECT_EQ(r.ish, 1);
    EXPECT_EQ(r.result[0], result_line(1, "            NaN"));
}

TEST(Cross, RadicandRoundedBelowZeroGivesZero) {
    // A constant 0.7 over 6 pixels: 6 * sum(x^2) - sum(x)^2 rounds below 0.
    double sx = 0, sxx = 0;
    for (int k = 0; k < 6; ++k) sx += 0.7, sxx += 0.7 * 0.7;
    ASSERT_LT(6.0 * sxx - sx * sx, 0.0);
    const std::vector<double> x(9, 0.7);
    const auto y = spectrum(9);
    const CrossRun r = run_cross(x, y, 1, 0);
    ASSERT_EQ(r.lags.size(), 3u);
    for (const auto& l : r.lags) EXPECT_EQ(l.substr(5), "  0.000");
    EXPECT_EQ(r.ish, -1);
    EXPECT_EQ(r.result[0], result_line(-1, "  0.0000000E+00"));
}

}  // namespace
