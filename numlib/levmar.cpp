/*
 * Fits polynomial coefficients by damped least squares, one trial step per call of mrqmin. A
 * starting call evaluates curvature, gradient and chi-square through mrqcof; each step then solves
 * the damped equations with gaussj, evaluates the trial coefficients and keeps or drops them. The
 * reference chi-square, trial coefficients and gradient live in one static state, while the
 * curvature stays in the caller's CURV, so CURV must reach the next call unchanged. A last call
 * with LAMBDA = 0 turns the inverse into the covariance matrix.
 */
#include "numlib/levmar.hpp"

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "numlib/arrays.hpp"
#include "numlib/gaussjordan.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

namespace {

using detail::kMaxCoef;
using detail::mat;
using detail::vec;

// 0.1 held in single precision, widened.
constexpr double kShrink = static_cast<double>(0.1f);

// Holds what has to survive between calls of mrqmin. The gradient belongs to the last accepted
// coefficients and must match the caller's CURV.
struct FitState {
    bool started = false;
    double chi2ref = 0.0;
    double trial[kMaxCoef] = {};
    double grad[kMaxCoef] = {};
};

// The single static object is shared by all callers, so a second fit started before the first ends
// replaces its state.
FitState& fit_state() {
    static FitState state;
    return state;
}

// x to the integer power n >= 0 by repeated squaring, the way an integer
// exponent is evaluated; x^0 is 1 for every x.
double ipow(double x, int n) {
    // For n = 5 the bits 101 multiply r by x and then by x^4. The test before squaring spares a
    // last, unused square that could overflow.
    double r = 1.0;
    while (n > 0) {
        if (n & 1) r *= x;
        n >>= 1;
        if (n > 0) x *= x;
    }
    return r;
}

bool list_in_range(const int* lista, int m, int count) {
    for (int j = 0; j < count; ++j)
        if (lista[j] < 1 || lista[j] > m) return false;
    return true;
}

void check_list(const char* routine, const int* lista, int m, int nfit) {
    static const rio::Layout refusal("(' Improper coefficient number in LISTA: ',A,', M =',I6)");
    if (!list_in_range(lista, m, nfit)) detail::refuse(refusal, routine, m);
}

void check_sizes(const char* routine, int m, int nfit) {
    static const rio::Layout refusal(
        "(' Improper number of coefficients in ',A,': M =',I6,', NFIT =',I6)");
    if (m < 1 || m > kMaxCoef || nfit < 0 || nfit > m) detail::refuse(refusal, routine, m, nfit);
}

// Fills LISTA(NFIT+1..M) with the coefficients the first NFIT entries do not
// name. A list naming a coefficient twice or a number outside 1..M has more
// numbers to place than room: those beyond M are dropped.
void complete_list(int* lista_, int m, int nfit) {
    // With M = 4 and NFIT = 2, the list 3, 1 becomes 3, 1, 2, 4 and place ends at 5 = M + 1.
    const auto lista = vec(lista_);
    int place = nfit + 1;
    for (int j = 1; j <= m; ++j) {
        int count = 0;
        for (int k = 1; k <= nfit; ++k)
            if (lista(k) == j) ++count;
        if (count == 0) {
            // The counter moves on even when nothing is stored, so the test after the loop still
            // notices surplus numbers.
            if (place <= m) lista(place) = j;
            ++place;
        } else if (count > 1) {
            rio::pause("Improper permutation in LISTA");
        }
    }
    if (place != m + 1) rio::pause("Improper permutation in LISTA");
}

// Works in place: for M = 3 and LISTA = 3, 1 the element (1,2) moves to (3,1), the diagonal
// element (1,1) to (3,3) and (2,2) to (1,1), and coefficient 2 gets zeros.
void spread(double* cov_, long ld, int m, const int* lista_, int nfit) {
    const auto cov = mat(cov_, ld);
    const auto lista = vec(lista_);
    // The lower triangle is the target and the upper one the source, so clearing and filling it
    // destroys no value still to be read.
    for (int j = 1; j <= m - 1; ++j)
        for (int i = j + 1; i <= m; ++i) cov(i, j) = 0.0;
    for (int i = 1; i <= nfit - 1; ++i) {
        for (int j = i + 1; j <= nfit; ++j) {
            const int p = lista(i), q = lista(j);
            if (q > p) cov(q, p) = cov(i, j);
            else cov(p, q) = cov(i, j);
        }
    }
    // Row 1 serves as a parking place for the diagonal while it is rearranged. Its own first
    // element is zeroed in that loop and is therefore saved in s.
    const double s = cov(1, 1);
    for (int j = 1; j <= m; ++j) {
        cov(1, j) = cov(j, j);
        cov(j, j) = 0.0;
    }
    cov(lista(1), lista(1)) = s;
    for (int j = 2; j <= nfit; ++j) cov(lista(j), lista(j)) = cov(1, j);
    // Mirroring the lower triangle also overwrites the values parked in row 1.
    for (int j = 2; j <= m; ++j)
        for (int i = 1; i <= j - 1; ++i) cov(i, j) = cov(j, i);
}

// covsrt's checks: LISTA(1) is read even when nothing is fitted.
void check_spread(const char* routine, int m, const int* lista, int nfit) {
    check_sizes(routine, m, nfit);
    check_list(routine, lista, m, nfit > 1 ? nfit : 1);
}

}  // namespace

void fcos(const double& X, const double* A, double& YFIT, double* DERIV, const int& M) {
    const auto a = vec(A);
    const auto deriv = vec(DERIV);
    YFIT = 0.0;
    for (int i = 1; i <= M; ++i) {
        const double p = ipow(X, i - 1);
        YFIT = YFIT + a(i) * p;
        deriv(i) = p;
    }
}

void mrqcof(const double* X, const double* Y, const double* SIG, const int& N, const double* A,
            const int& M, const int* LISTA, const int& NFIT, double* CURV, double* GRAD,
            double& CHI2) {
    check_sizes("mrqcof", M, NFIT);
    check_list("mrqcof", LISTA, M, NFIT);
    const auto x = vec(X);
    const auto y = vec(Y);
    const auto sig = vec(SIG);
    const auto lista = vec(LISTA);
    const auto curv = mat(CURV, kMaxCoef);
    const auto grad = vec(GRAD);
    // Only the lower triangle is cleared and summed; the loop at the end copies it to the upper
    // one.
    for (int j = 1; j <= NFIT; ++j) {
        for (int k = 1; k <= j; ++k) curv(j, k) = 0.0;
        grad(j) = 0.0;
    }
    CHI2 = 0.0;
    double deriv_[kMaxCoef];
    const auto deriv = vec(deriv_);
    for (int i = 1; i <= N; ++i) {
        double yfit;
        fcos(x(i), A, yfit, deriv_, M);
        const double w = 1.0 / (sig(i) * sig(i));
        const double r = y(i) - yfit;
        for (int j = 1; j <= NFIT; ++j) {
            // The list translates the position j among the fitted coefficients into a coefficient
            // number. Coefficients left out still contribute to yfit.
            const double t = deriv(lista(j)) * w;
            for (int k = 1; k <= j; ++k) curv(j, k) = curv(j, k) + t * deriv(lista(k));
            grad(j) = grad(j) + r * t;
        }
        CHI2 = CHI2 + r * r * w;
    }
    for (int j = 2; j <= NFIT; ++j)
        for (int k = 1; k <= j - 1; ++k) curv(k, j) = curv(j, k);
}

void mrqmin(const double* X, const double* Y, const double* SIG, const int& N, double* A,
            const int& M, int* LISTA, const int& NFIT, double* COV, double* CURV, double& CHI2,
            double& LAMBDA) {
    static const rio::Layout not_started(
        "(' No fit under way in mrqmin: the first call needs LAMBDA < 0')");
    check_sizes("mrqmin", M, NFIT);
    FitState& st = fit_state();
    const auto a = vec(A);
    const auto lista = vec(LISTA);
    const auto cov = mat(COV, kMaxCoef);
    const auto curv = mat(CURV, kMaxCoef);
    const auto trial = vec(st.trial);
    const auto grad = vec(st.grad);

    if (LAMBDA < 0.0) {
        // The list is completed before it is checked, so the pauses for an improper permutation
        // precede a refusal.
        complete_list(LISTA, M, NFIT);
        check_list("mrqmin", LISTA, M, NFIT);
        LAMBDA = 100.0;
        mrqcof(X, Y, SIG, N, A, M, LISTA, NFIT, CURV, st.grad, CHI2);
        st.chi2ref = CHI2;
        // All M values are copied, since the model also needs the coefficients that are not fitted
        // and later steps change only the fitted ones.
        for (int i = 1; i <= M; ++i) trial(i) = a(i);
        st.started = true;
    } else {
        if (!st.started) detail::refuse(not_started);
        check_list("mrqmin", LISTA, M, NFIT);
    }

    double step_[kMaxCoef];
    const auto step = vec(step_);
    for (int j = 1; j <= NFIT; ++j) {
        for (int k = 1; k <= NFIT; ++k) cov(j, k) = curv(j, k);
        // Damping scales the diagonal alone: LAMBDA = 100 turns 2 into 202, which shortens the
        // step. The work is done on a copy because gaussj overwrites its matrix.
        cov(j, j) = (LAMBDA + 1.0) * curv(j, j);
        step(j) = grad(j);
    }
    gaussj(COV, NFIT, step_, 1);
    // Without damping the inverse in COV is already the covariance of the fitted coefficients and
    // needs only spreading.
    if (LAMBDA == 0.0) {
        covsrt(COV, M, LISTA, NFIT);
        return;
    }
    for (int j = 1; j <= NFIT; ++j) trial(lista(j)) = a(lista(j)) + step(j);
    // COV and step_ are reused for the trial curvature and gradient, so CURV and the stored
    // gradient stay valid if the step is rejected.
    mrqcof(X, Y, SIG, N, st.trial, M, LISTA, NFIT, COV, step_, CHI2);
    // An equal or NaN chi-square counts as a rejection.
    if (CHI2 < st.chi2ref) {
        LAMBDA = LAMBDA * kShrink;
        st.chi2ref = CHI2;
        for (int j = 1; j <= NFIT; ++j) {
            for (int k = 1; k <= NFIT; ++k) curv(j, k) = cov(j, k);
            grad(j) = step(j);
            a(lista(j)) = trial(lista(j));
        }
    } else {
        LAMBDA = LAMBDA * 10.0;
        // The caller gets the chi-square of the coefficients still in A, not that of the failed
        // trial.
        CHI2 = st.chi2ref;
    }
}

void covsrt(double* COV, const int& M, const int* LISTA, const int& NFIT) {
    check_spread("covsrt", M, LISTA, NFIT);
    spread(COV, kMaxCoef, M, LISTA, NFIT);
}

void covsrt2(double* COV, const int& LD, const int& M, const int* LISTA, const int& NFIT) {
    static const rio::Layout refusal("(' Improper leading dimension in covsrt2: LD =',I6,', M =',I6)");
    check_spread("covsrt2", M, LISTA, NFIT);
    // This test comes after the size check, so M is already known to lie within its limits.
    if (LD < M) detail::refuse(refusal, LD, M);
    spread(COV, LD, M, LISTA, NFIT);
}

}  // namespace numlib
