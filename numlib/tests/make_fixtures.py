#!/usr/bin/python3
"""Writes the reference values the numlib tests compare against.

Every value here comes from numpy / scipy (least squares, linear algebra,
linear programming, polynomial integration), not from the library itself.
Run with Debian's python3 (python3-numpy, python3-scipy installed):

    /usr/bin/python3 numlib/tests/make_fixtures.py

The output files in numlib/tests/fixtures/ are committed, so the tests never
need numpy. Format: blocks "case NAME" ... "end"; each line inside is a key
followed by its values (integers or doubles written with 17 digits).
"""

import os

import numpy as np
from scipy.optimize import linprog

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")

TENTH_F32 = float(np.float32(0.1))
TOL_F32 = float(np.float32(0.05))


class Writer:
    def __init__(self, name):
        self.path = os.path.join(OUT, name)
        self.lines = ["# written by make_fixtures.py; do not edit"]

    def case(self, name, **values):
        self.lines.append("case " + name)
        for key, val in values.items():
            arr = np.atleast_1d(np.asarray(val)).ravel(order="F")
            if arr.dtype.kind in "iub":
                text = " ".join(str(int(v)) for v in arr)
            else:
                text = " ".join(repr(float(v)) if np.isfinite(v) else str(float(v))
                                for v in arr)
            self.lines.append(key + (" " + text if text else ""))
        self.lines.append("end")

    def close(self):
        with open(self.path, "w") as f:
            f.write("\n".join(self.lines) + "\n")


def closed_fits(rng):
    w = Writer("closedfits.txt")
    x = np.sort(rng.uniform(-3.0, 5.0, 9))
    y = 0.7 * x - 2.0 + rng.normal(0.0, 0.3, x.size)
    slope, intercept = np.polyfit(x, y, 1)
    w.case("fitline", x=x, y=y, slope=slope, intercept=intercept)
    x = np.sort(rng.uniform(10.0, 20.0, 8))
    y = 0.3 * x * x - 4.0 * x + 1.0 + rng.normal(0.0, 0.5, x.size)
    a, b, c = np.polyfit(x, y, 2)
    w.case("parabol", x=x, y=y, a=a, b=b, c=c)
    w.close()


def l1_reference(A, b, G, h, E, f, xsign, rsign):
    """Minimum of sum |b - A x| by linear programming.

    Variables [x, u, v] with A x + u - v = b, u, v >= 0, so the residual is
    u - v. A residual sign restriction fixes u or v at 0.
    """
    K, N = A.shape
    c = np.concatenate([np.zeros(N), np.ones(K), np.ones(K)])
    A_eq = [np.hstack([A, np.eye(K), -np.eye(K)])]
    b_eq = [b]
    if G.shape[0]:
        A_eq.append(np.hstack([G, np.zeros((G.shape[0], 2 * K))]))
        b_eq.append(h)
    A_ub = b_ub = None
    if E.shape[0]:
        A_ub = np.hstack([E, np.zeros((E.shape[0], 2 * K))])
        b_ub = f
    bounds = []
    for s in xsign:
        bounds.append((None, 0.0) if s < 0 else (0.0, None) if s > 0 else (None, None))
    for s in rsign:  # u: positive part of the residual
        bounds.append((0.0, 0.0) if s < 0 else (0.0, None))
    for s in rsign:  # v: negative part
        bounds.append((0.0, 0.0) if s > 0 else (0.0, None))
    r = linprog(c, A_ub=A_ub, b_ub=b_ub, A_eq=np.vstack(A_eq), b_eq=np.concatenate(b_eq),
                bounds=bounds, method="highs")
    return r


def l1_case(w, name, A, b, G=None, h=None, E=None, f=None, xsign=None, rsign=None):
    K, N = A.shape
    G = np.zeros((0, N)) if G is None else G
    h = np.zeros(0) if h is None else h
    E = np.zeros((0, N)) if E is None else E
    f = np.zeros(0) if f is None else f
    kode = int(xsign is not None or rsign is not None)
    xsign = np.zeros(N) if xsign is None else np.asarray(xsign, float)
    rsign = np.zeros(K) if rsign is None else np.asarray(rsign, float)
    r = l1_reference(A, b, G, h, E, f, xsign, rsign)
    if r.status == 2:
        w.case(name, k=K, l=G.shape[0], m=E.shape[0], n=N, kode_in=kode, a=A, b=b, g=G, h=h,
               e=E, f=f, xsign=xsign, rsign=rsign, status=1)
        return
    assert r.status == 0, r.message
    x = r.x[:N]
    res = np.concatenate([b - A @ x, h - G @ x, f - E @ x])
    w.case(name, k=K, l=G.shape[0], m=E.shape[0], n=N, kode_in=kode, a=A, b=b, g=G, h=h, e=E,
           f=f, xsign=xsign, rsign=rsign, status=0, x=x, res=res, error=r.fun)


def l1_fits(rng):
    w = Writer("cl1.txt")
    t = np.linspace(0.0, 3.0, 12)
    A = np.column_stack([np.ones_like(t), t, t * t])
    b = 1.0 + 0.5 * t - 0.2 * t * t + rng.normal(0.0, 0.1, t.size)
    b[[3, 8]] += [2.0, -3.0]  # outliers the L1 fit ignores
    l1_case(w, "plain", A, b)
    A_poly, b_poly = A, b

    A = rng.normal(size=(10, 3))
    b = A @ np.array([1.0, -2.0, 0.5]) + rng.normal(0.0, 0.3, 10)
    G = np.array([[1.0, 1.0, 1.0]])
    h = np.array([0.2])
    E = np.array([[0.0, -1.0, 0.0], [1.0, 0.0, 0.0]])
    f = np.array([1.5, 0.8])
    l1_case(w, "constrained", A, b, G, h, E, f)

    # An inequality with a negative right-hand side needs the first phase.
    E = np.array([[1.0, 0.0, 0.0]])
    f = np.array([-0.5])
    l1_case(w, "negative_bound", A, b, E=E, f=f)

    # Unknown signs: the free optimum has x1 > 0 and x2 < 0; both reversed.
    l1_case(w, "unknown_signs", A, b, xsign=[-1.0, 1.0, 0.0])

    # Residual signs: the fitted curve must lie on or below points 1-4 and
    # on or above points 7-8.
    rs = np.zeros(12)
    rs[:4] = 1.0
    rs[6:8] = -1.0
    l1_case(w, "residual_signs", A_poly, b_poly, rsign=rs)

    # Equalities that leave one unknown free, and an unreachable bound.
    G = np.array([[1.0, 0.0, 0.0], [0.0, 1.0, 0.0]])
    h = np.array([1.0, -2.0])
    l1_case(w, "two_equalities", A, b, G, h)
    E = np.array([[1.0, 0.0, 0.0]])
    f = np.array([0.0])
    G = np.array([[1.0, 0.0, 0.0]])
    h = np.array([1.0])
    l1_case(w, "infeasible", A, b, G, h, E, f)
    w.close()


def cross_fixture(rng):
    w = Writer("crosscorr.txt")
    n = 80
    pix = np.arange(1, n + 1, dtype=float)
    x = 1.0 - 0.6 * np.exp(-0.5 * ((pix - 30.0) / 2.0) ** 2) \
        - 0.4 * np.exp(-0.5 * ((pix - 52.0) / 3.0) ** 2) + rng.normal(0.0, 0.01, n)
    shift = 3
    y = np.ones(n + 20)
    y[shift:shift + n] = x  # y(k + shift) = x(k)
    y = y[:n] + rng.normal(0.0, 0.01, n)
    m, ish = 5, 1
    lo = m + abs(ish) + 1
    hi = n - lo
    lags = np.arange(ish - m, ish + m + 1)
    r = []
    for lag in lags:
        xs = x[lo - 1:hi]
        ys = y[lo - 1 + lag:hi + lag]
        r.append(np.corrcoef(xs, ys)[0, 1])
    r = np.array(r)
    best = int(lags[np.argmax(r)])
    w.case("shifted", n=n, m=m, ish=ish, x=x, y=y, lags=lags, r=r, best=best)
    w.close()


def parabola_integral(xs, ys, lo, hi):
    p = np.polyfit(xs, ys, 2)
    q = np.polyint(p)
    return np.polyval(q, hi) - np.polyval(q, lo)


def integrate_fixture(rng):
    w = Writer("integrate.txt")
    n = 9
    x = np.cumsum(rng.uniform(0.3, 1.5, n))
    y = rng.uniform(-2.0, 2.0, n)
    fwd = np.full(n + 1, np.nan)
    bwd = np.full(n + 1, np.nan)
    choice = np.zeros(n + 1, dtype=int)  # 1 forward, 2 backward (index i, 1-based)
    for i in range(3, n + 1):
        a, b = x[i - 2], x[i - 1]  # X(i-1), X(i)
        bwd[i] = parabola_integral(x[i - 3:i], y[i - 3:i], a, b)
        if i < n:
            fwd[i] = parabola_integral(x[i - 2:i + 1], y[i - 2:i + 1], a, b)
            s0 = (y[i - 2] - y[i - 3]) / (x[i - 2] - x[i - 3])
            s1 = (y[i - 1] - y[i - 2]) / (x[i - 1] - x[i - 2])
            s2 = (y[i] - y[i - 1]) / (x[i] - x[i - 1])
            if s1 < s0:
                forward = s1 < s2 or s1 >= 0
            else:
                forward = not (s1 > s2) and not (s1 >= 0)
            choice[i] = 1 if forward else 2
        else:
            choice[i] = 2
    w.case("mixed", n=n, x=x, y=y, forward=fwd[3:], backward=bwd[3:], choice=choice[3:])
    w.close()


def linfit_fixture(rng):
    w = Writer("linfit.txt")
    for name, n, m, lo, hi in (("cubic", 15, 4, -2.0, 3.0), ("sextic", 20, 6, 0.0, 1.0)):
        x = np.sort(rng.uniform(lo, hi, n))
        coef = rng.normal(0.0, 1.0, m)
        sig = rng.uniform(0.5, 2.0, n)
        y = np.vander(x, m, increasing=True) @ coef + rng.normal(0.0, 1.0, n) * sig
        d = np.vander(x, m, increasing=True) / sig[:, None]
        a, *_ = np.linalg.lstsq(d, y / sig, rcond=None)
        cov = np.linalg.inv(d.T @ d)
        chi2 = np.sum(((y - np.vander(x, m, increasing=True) @ a) / sig) ** 2)
        w.case(name, n=n, m=m, x=x, y=y, sig=sig, a=a, cov=cov, chi2=chi2)
    w.close()


class LevMar:
    """The damped step of the fit, written with numpy's solver."""

    def __init__(self, x, y, sig, m, lista):
        self.x, self.y, self.sig, self.m = x, y, sig, m
        self.idx = [j - 1 for j in lista]

    def cof(self, a):
        d = np.vander(self.x, self.m, increasing=True)
        wt = 1.0 / (self.sig * self.sig)
        r = self.y - d @ a
        jac = d[:, self.idx]
        return jac.T @ (wt[:, None] * jac), jac.T @ (wt * r), float(np.sum(r * r * wt))

    def start(self, a):
        self.lam = 100.0
        self.curv, self.grad, self.ref = self.cof(a)
        return self.step(a)

    def step(self, a):
        damped = self.curv.copy()
        damped[np.diag_indices_from(damped)] *= 1.0 + self.lam
        da = np.linalg.solve(damped, self.grad)
        trial = a.copy()
        trial[self.idx] += da
        curv, grad, chi2 = self.cof(trial)
        if chi2 < self.ref:
            self.lam *= TENTH_F32
            self.ref = chi2
            self.curv, self.grad = curv, grad
            return trial, chi2
        self.lam *= 10.0
        return a, self.ref

    def covariance(self):
        full = np.zeros((self.m, self.m))
        inv = np.linalg.inv(self.curv)
        for i, p in enumerate(self.idx):
            for j, q in enumerate(self.idx):
                full[p, q] = inv[i, j]
        return full


def polyfit_reference(x, y, sig, m):
    lm = LevMar(x, y, sig, m, list(range(1, m + 1)))
    a = np.zeros(m)
    a[0] = 1.0
    lams, chis, coefs = [], [], []
    last = 0.0
    for s in range(1, 101):
        a, chi2 = lm.start(a) if s == 1 else lm.step(a)
        lams.append(lm.lam)
        chis.append(chi2)
        coefs.append(a.copy())
        if s != 1 and abs(last - chi2) <= TOL_F32:
            return lams, chis, coefs, lm.covariance(), True
        last = chi2
    return lams, chis, coefs, None, False


def levmar_fixture(rng):
    w = Writer("levmar.txt")
    x = np.arange(5.0)
    y = 1.0 + 2.0 * x
    sig = np.ones(5)
    lams, chis, coefs, cov, ok = polyfit_reference(x, y, sig, 2)
    assert ok
    w.case("line", n=5, m=2, x=x, y=y, sig=sig, steps=len(lams), lambdas=lams, chi2s=chis,
           coefs=np.array(coefs).T, cov=cov)

    x = np.sort(rng.uniform(-1.0, 2.0, 12))
    sig = rng.uniform(0.05, 0.2, 12)
    y = 0.5 - 1.5 * x + 0.8 * x * x + rng.normal(0.0, 1.0, 12) * sig
    lams, chis, coefs, cov, ok = polyfit_reference(x, y, sig, 3)
    assert ok
    d = np.vander(x, 3, increasing=True) / sig[:, None]
    exact, *_ = np.linalg.lstsq(d, y / sig, rcond=None)
    w.case("quadratic", n=12, m=3, x=x, y=y, sig=sig, steps=len(lams), lambdas=lams,
           chi2s=chis, coefs=np.array(coefs).T, cov=cov, lstsq=exact)
    quad_data = (x, y, sig)

    # The start coefficients almost fit: the first step already changes
    # chi-square by less than the tolerance, yet it is not tested.
    x = np.arange(5.0)
    y = 1.0 + 0.01 * x
    sig = np.ones(5)
    lams, chis, coefs, cov, ok = polyfit_reference(x, y, sig, 2)
    assert ok and len(lams) == 2
    w.case("near_start", n=5, m=2, x=x, y=y, sig=sig, steps=len(lams), lambdas=lams,
           chi2s=chis, coefs=np.array(coefs).T, cov=cov)

    # Two of four coefficients fitted, listed out of order.
    x, y, sig = quad_data
    a = np.array([0.3, -1.0, 0.7, 0.25])
    lm = LevMar(x, y, sig, 4, [3, 1])
    curv, grad, chi2 = lm.cof(a)
    lm2 = LevMar(x, y, sig, 4, [3, 1])
    a2, chi2_after = lm2.start(a.copy())
    w.case("subset", n=x.size, m=4, x=x, y=y, sig=sig, a=a, lista=np.array([3, 1]), curv=curv,
           grad=grad, chi2=chi2, a_after=a2, chi2_after=chi2_after, lambda_after=lm2.lam)
    w.close()


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(20240611)
    closed_fits(rng)
    l1_fits(rng)
    cross_fixture(rng)
    integrate_fixture(rng)
    linfit_fixture(rng)
    levmar_fixture(rng)


if __name__ == "__main__":
    main()
