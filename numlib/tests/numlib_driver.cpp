// Runs one library call named by the first argument, for the tests of the
// paths that pause or end the run. Results go to standard output in free
// format.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "numlib/closedfits.hpp"
#include "numlib/crosscorr.hpp"
#include "numlib/gaussjordan.hpp"
#include "numlib/integrate.hpp"
#include "numlib/l1fit.hpp"
#include "numlib/levmar.hpp"
#include "numlib/linfit.hpp"
#include "numlib/polyfit.hpp"

using namespace numlib;

namespace {

constexpr int kLd = 50;

// Unit 6 is standard output, and each call writes one list.
void print(const double* v, int n) { rio::write_list(6, rio::arr(v, static_cast<std::size_t>(n))); }
void print(const int* v, int n) { rio::write_list(6, rio::arr(v, static_cast<std::size_t>(n))); }

// The leading n x n block of a matrix with leading dimension ld, by columns.
void print_block(const double* a, int n, int ld) {
    // Each call prints a column, so the output reads as the transpose of the usual layout.
    for (int j = 0; j < n; ++j) print(a + j * ld, n);
}

// Takes the matrix by rows, as the scenarios write it, and stores it by columns with stride kLd
// for gaussj. All right-hand sides get the same value rhs0. The matrix and b are printed after the
// call, so the output shows what gaussj left in both.
void gaussj_case(const double* rows, int n, double rhs0) {
    // Static storage keeps two blocks of 20000 bytes off the stack and starts them at zero. One
    // run executes one scenario, so no values linger from an earlier case.
    static double a[kLd * kLd], b[kLd * kLd];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[i + j * kLd] = rows[i * n + j];
        b[i] = rhs0;
    }
    gaussj(a, n, b, 1);
    print_block(a, n, kLd);
    print(b, n);
}

// Maps a scenario name to a self-contained call. Each entry owns its arrays and, in the refusal
// cases, spoils one argument while the rest stay plausible, so that the outcome can be put down to
// that argument.
const std::map<std::string, std::function<void()>> scenarios = {
    // ---- pauses, then the run goes on ----
    {"gaussj-singular",
     [] {
         // The second row is twice the first, so the determinant 1*4 - 2*2 is 0.
         const double rows[] = {1, 2, 2, 4};
         gaussj_case(rows, 2, 1.0);
     }},
    {"gaussj-zero3",
     [] {
         // An all-zero matrix offers no pivot from the first step on.
         const double rows[9] = {};
         gaussj_case(rows, 3, 0.0);
     }},
    {"polylin-singular",
     [] {
         // One point cannot fix two coefficients: at x = 2 with unit weight the normal matrix is
         // {1, 2; 2, 4}, whose determinant is 0.
         double x[] = {2.0}, y[] = {3.0}, sig[] = {1.0}, a[2], chi2;
         static double cov[kLd * kLd];
         polylin(x, y, sig, 2, a, cov, chi2, 1);
         print(a, 2);
         rio::write_list(6, chi2);
     }},
    {"mrqmin-duplicate",
     [] {
         // One element past the list guards against writes beyond M.
         int lista[4] = {2, 2, 0, -99};
         double x[] = {0, 1, 2, 3}, y[] = {1, 3, 5, 7}, sig[] = {1, 1, 1, 1};
         // The list names coefficient 2 twice, and the negative lambda makes this a starting call,
         // the one that checks and completes the list.
         double a[3] = {1, 1, 1}, chi2, lambda = -1;
         static double cov[kLd * kLd], curv[kLd * kLd];
         mrqmin(x, y, sig, 4, a, 3, lista, 2, cov, curv, chi2, lambda);
         // Printing all 4 elements includes the -99, so a test can see whether it survived.
         print(lista, 4);
         rio::write_list(6, lambda);
     }},
    {"polyfit-singular",
     [] {
         // All three points share x = 0, so the slope has no effect on the model and its row of
         // the curvature matrix is zero.
         double x[] = {0, 0, 0}, y[] = {2, 2, 2}, sig[] = {1, 1, 1}, a[2], chi2;
         polyfit(x, y, sig, 2, a, chi2, 3);
         print(a, 2);
         rio::write_list(6, chi2);
     }},
    // ---- refusals and stops ----
    {"gaussj-order",
     [] {
         // The arrays have room for order 51, so the order, one above kLd, is what is being tried
         // and not a lack of storage.
         static double a[60 * 60], b[60];
         gaussj(a, 51, b, 1);
     }},
    {"gaussj2-order",
     [] {
         // The leading dimension 60 covers order 51, which again leaves the order as the one
         // unusual argument.
         static double a[60 * 60], b[60];
         gaussj2(a, 51, 60, b, 1);
     }},
    {"gaussj2-ld",
     [] {
         // A leading dimension of 2 cannot hold the 3 rows of each column.
         double a[9] = {}, b[3] = {};
         gaussj2(a, 3, 2, b, 1);
     }},
    {"cross-m200",
     [] {
         // The 1000 points are plentiful, which leaves M = 200 as the argument under test.
         static double x[1000], y[1000];
         int ish = 0;
         cross(x, y, 1000, 200, ish);
     }},
    {"cross-mneg",
     [] {
         double x[10] = {}, y[10] = {};
         int ish = 0;
         cross(x, y, 10, -1, ish);
     }},
    {"cross-bunged",
     [] {
         // M = 2 and ISH = -1 need N >= 8.
         double x[7] = {1, 2, 3, 4, 5, 6, 7}, y[7] = {1, 2, 3, 4, 5, 6, 7};
         // Seven points are one short of the 8 this combination needs.
         int ish = -1;
         cross(x, y, 7, 2, ish);
     }},
    {"cl1-sizes",
     [] {
         // q really has 3 columns, so the storage is sufficient and the declared N2D alone is too
         // small.
         double q[5 * 3] = {}, x[1], res[3], cu[2 * 4], error;
         int iu[2 * 4], s[3], kode = 0, iter = 10;
         // K = 3, N = 1 need KLM2D >= 5 and N2D >= 3; N2D = 2 is too small.
         cl1(3, 0, 0, 1, 3, 5, 4, 2, q, kode, 1e-10, iter, x, res, error, cu, iu, s);
     }},
    {"cl1-negative",
     [] {
         // The same sizes with N2D = 3 meet the needs of K = 3 and N = 1, so the negative L is
         // what stands out.
         double q[5 * 3] = {}, x[1], res[3], cu[2 * 4], error;
         int iu[2 * 4], s[3], kode = 0, iter = 10;
         cl1(3, -1, 0, 1, 3, 5, 4, 3, q, kode, 1e-10, iter, x, res, error, cu, iu, s);
     }},
    {"cumint-n2",
     [] {
         // The arrays hold three points but the count says 2, and a parabola needs three.
         double x[3] = {0, 1, 2}, y[3] = {1, 1, 1}, w[3];
         cumint(x, y, w, 2);
     }},
    {"polylin-m51",
     [] {
         // 51 coefficients are one more than the 50 x 50 covariance array can take, while a itself
         // is long enough.
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[51], chi2;
         static double cov[kLd * kLd];
         polylin(x, y, sig, 51, a, cov, chi2, 1);
     }},
    {"polylin-m0",
     [] {
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[1], chi2;
         static double cov[kLd * kLd];
         polylin(x, y, sig, 0, a, cov, chi2, 1);
     }},
    {"mrqmin-m51",
     [] {
         static int lista[60];
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[51], chi2, lambda = -1;
         static double cov[kLd * kLd], curv[kLd * kLd];
         mrqmin(x, y, sig, 1, a, 51, lista, 51, cov, curv, chi2, lambda);
     }},
    {"mrqmin-nfit",
     [] {
         // Asks to fit 3 coefficients of a polynomial that has 2.
         int lista[3] = {1, 2, 3};
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[2] = {1, 1}, chi2, lambda = -1;
         static double cov[kLd * kLd], curv[kLd * kLd];
         mrqmin(x, y, sig, 1, a, 2, lista, 3, cov, curv, chi2, lambda);
     }},
    {"mrqmin-nostart",
     [] {
         int lista[2] = {1, 2};
         // A positive lambda asks to continue a fit, but this is the first mrqmin call of the run
         // and nothing has been started.
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[2] = {1, 1}, chi2, lambda = 1;
         static double cov[kLd * kLd], curv[kLd * kLd];
         mrqmin(x, y, sig, 1, a, 2, lista, 2, cov, curv, chi2, lambda);
     }},
    {"mrqmin-outside",
     [] {
         // The entry 7 lies outside the coefficient numbers 1 to 3.
         int lista[4] = {1, 7, 0, -99};
         double x[2] = {1, 2}, y[2] = {1, 2}, sig[2] = {1, 1}, a[3] = {1, 1, 1}, chi2, lambda = -1;
         static double cov[kLd * kLd], curv[kLd * kLd];
         mrqmin(x, y, sig, 2, a, 3, lista, 2, cov, curv, chi2, lambda);
     }},
    {"mrqmin-step-outside",
     [] {
         int lista[2] = {1, 2};
         double x[3] = {0, 1, 2}, y[3] = {1, 2, 3}, sig[3] = {1, 1, 1}, a[2] = {1, 1}, chi2;
         double lambda = -1;
         static double cov[kLd * kLd], curv[kLd * kLd];
         // The valid starting call has to come first, so that the changed list meets a step in
         // progress and not the checks made at the start.
         mrqmin(x, y, sig, 3, a, 2, lista, 2, cov, curv, chi2, lambda);
         lista[1] = 3;  // the caller spoils the list between steps
         mrqmin(x, y, sig, 3, a, 2, lista, 2, cov, curv, chi2, lambda);
     }},
    {"mrqcof-outside",
     [] {
         // Hands mrqcof a bad list directly, without mrqmin in between: 3 is beyond the 2
         // coefficients.
         int lista[2] = {1, 3};
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[2] = {1, 1}, grad[2], chi2;
         static double curv[kLd * kLd];
         mrqcof(x, y, sig, 1, a, 2, lista, 2, curv, grad, chi2);
     }},
    {"covsrt-outside",
     [] {
         // List entries count from 1, so the leading 0 falls below the range, not above it.
         int lista[3] = {0, 1, 2};
         static double cov[kLd * kLd];
         covsrt(cov, 3, lista, 2);
     }},
    {"covsrt2-ld",
     [] {
         // covsrt2 takes its leading dimension from the caller, and 2 is smaller than M = 3.
         int lista[3] = {1, 2, 3};
         double cov[9] = {};
         covsrt2(cov, 2, 3, lista, 3);
     }},
    {"polyfit-m51",
     [] {
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[51], chi2;
         polyfit(x, y, sig, 51, a, chi2, 1);
     }},
    {"polyfit-m0",
     [] {
         double x[1] = {1}, y[1] = {1}, sig[1] = {1}, a[1] = {7}, chi2;
         polyfit(x, y, sig, 0, a, chi2, 1);
     }},
    {"wrdat-m51",
     [] {
         double a[51] = {};
         // The covariance array is a full 50 x 50, yet 51 coefficients would need a row and a
         // column more.
         static double cov[kLd * kLd];
         double chi2 = 1, xmin = 0, xmax = 1;
         wrdat(a, 51, cov, chi2, xmin, xmax);
     }},
    // ---- the report ----
    {"wrdat-m3",
     [] {
         // A(4) = 9 lies beyond M and must not enter the table.
         double a[4] = {1.0, -0.5, 0.25, 9.0};
         static double cov[kLd * kLd];
         // The table is symmetric, so copying it by rows or by columns gives the same matrix. It
         // mixes 100000 with fractions and zeros to show how the report lays out entries of very
         // different size.
         const double rows[3][3] = {{0.5, -0.25, 100000.0}, {-0.25, 2.0, 0.0}, {100000.0, 0.0, 0.125}};
         for (int i = 0; i < 3; ++i)
             for (int j = 0; j < 3; ++j) cov[i + j * kLd] = rows[i][j];
         double chi2 = 12.3456, xmin = 1.27, xmax = 3.14;
         wrdat(a, 3, cov, chi2, xmin, xmax);
     }},
    {"wrdat-m4",
     [] {
         double a[4] = {2.0, 0.0, -1.0, 0.5};
         static double cov[kLd * kLd];
         // Fills only the diagonal with 1, 2, 3 and 4; the other cells keep the zeros of static
         // storage.
         for (int i = 0; i < 4; ++i) cov[i + i * kLd] = 1.0 + i;
         // Equal limits make a range of zero width, with a negative value on both sides.
         double chi2 = 0.001, xmin = -1.27, xmax = -1.27;
         wrdat(a, 4, cov, chi2, xmin, xmax);
     }},
};

}  // namespace

int main(int argc, char** argv) {
    // The name is checked before the runtime starts, so a mistyped scenario ends with code 64 and
    // a usage line on standard error, leaving standard output empty.
    if (argc != 2 || scenarios.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: numlib_driver SCENARIO\n");
        return 64;
    }
    const std::string name = argv[1];
    // The scenario runs inside rio::program, so its output and any pause or stop happen under that
    // wrapper. at() is used because a const map has no operator[].
    rio::program([&] { scenarios.at(name)(); });
}
