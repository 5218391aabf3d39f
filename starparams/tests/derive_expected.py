#!/usr/bin/python3
"""Expected values of the calculator tests, derived independently of the
program: the relations, grid look-ups and the surface-gravity passes written
out again from their published formulas in numpy float32 (every operation
rounded to single precision as it is formed, sums from left to right; the
luminosity's exponent and power in double precision; log10 of float32
arguments). Prints the constants pasted into boxcalc_test.cpp and
routines_test.cpp.

Run: /usr/bin/python3 starparams/tests/derive_expected.py (needs python3-numpy).
"""
import os
import numpy as np

F = np.float32
HERE = os.path.dirname(os.path.abspath(__file__))
GRID_DIR = os.path.join(HERE, '..', '..', 'data', 'colourgrids')


def f9(x):
    return '%.9g' % float(x)


# ---- colour-temperature relations ------------------------------------------
def giant(x, z):
    x, z = F(x), F(z)
    th1 = F(0.5716) + F(0.5404) * x - F(0.06126) * (x * x) - F(0.04862) * x * z - F(0.01777) * z - F(0.007969) * (z * z)
    th2 = F(0.6177) + F(0.4354) * x - F(0.004025) * (x * x) + F(0.05204) * x * z - F(0.1127) * z - F(0.01385) * (z * z)
    if x < F(0.7):
        return F(5040) / th1
    if x > F(0.8):
        return F(5040) / th2
    w = (x - F(0.7)) / F(0.1)
    t1 = F(5040) / th1
    t2 = F(5040) / th2
    return t1 + (t2 - t1) * w


def dwarf(x, z):
    x, z = F(x), F(z)
    th3 = F(0.541) + F(0.533) * x + F(0.007) * (x * x) - F(0.019) * x * z - F(0.047) * z - F(0.011) * (z * z)
    return F(5040) / th3


def mix(tg, td, mv):
    mv = F(mv)
    if mv > F(3.75):
        return td
    if mv < F(3.13):
        return tg
    return tg + (td - tg) * (mv - F(3.13)) / F(0.62)


# ---- colour grids -------------------------------------------------------------
def parse_rows(lines):
    """Rows (Teff, log g, BC, B-V) as float32 from grid records."""
    rows = []
    for l in lines:
        l = l.rstrip('\n').ljust(98)
        g = l[12:18]
        gs = g.replace(' ', '')
        logg = F(gs) if '.' in gs else F(int(gs) / 100.0 if gs else 0.0)
        rows.append((F(int(l[6:12])), logg, F(l[74:82].strip() or 0), F(l[90:98].strip() or 0)))
    return rows


def read_grid(path):
    with open(path) as f:
        return parse_rows(f.readlines()[1:][:450])


def block_bc(rows, tg, g, reach):
    tg, g = F(tg), F(g)
    n = len(rows)
    for i in range(n):
        if not (tg - rows[i][0] <= F(reach)):
            continue
        if g < rows[i][1]:
            return rows[i][2]
        for j in range(1, 11):
            k = i + j
            if k >= n or rows[k][0] != rows[i][0]:
                return rows[k - 1][2]
            if rows[k - 1][1] <= g <= rows[k][1]:
                f = (g - rows[k - 1][1]) / (rows[k][1] - rows[k - 1][1])
                return rows[k - 1][2] + (rows[k][2] - rows[k - 1][2]) * f
    raise LookupError('Error: BC not found')


def bc2(g1, g2, t, g, feh):
    t, g, feh = F(t), F(g), F(feh)
    tlo = F(250) * F(np.trunc(t / F(250)))
    thi = tlo + F(250)
    b11, b21 = block_bc(g1, tlo, g, 50), block_bc(g1, thi, g, 50)
    b12, b22 = block_bc(g2, tlo, g, 50), block_bc(g2, thi, g, 50)
    ba = b11 + (t - tlo) * (b21 - b11) / F(250)
    bb = b12 + (t - tlo) * (b22 - b12) / F(250)
    return ba + (bb - ba) * (feh + F(0.5)) / (F(-1.0) + F(0.5))


def pairs(rows, g):
    """Usable pairs in order: (colour at log g, Teff)."""
    out = []
    for k in range(len(rows) - 1):
        if rows[k][1] <= g < rows[k + 1][1]:
            b = rows[k][3] + (rows[k + 1][3] - rows[k][3]) * (g - rows[k][1]) / (rows[k + 1][1] - rows[k][1])
            out.append((b, rows[k][0]))
    return out


def kurucz_teff(g1, g2, x, g):
    x, g = F(x), F(g)
    p1, p2 = pairs(g1, g), pairs(g2, g)
    if len(p1) < 2:
        raise LookupError('Error: B-V out of Kurucz table bounds')
    if len(p2) < 1:
        raise LookupError('Error: logg out of Kurucz table bounds')
    bprev = (p1[0][0] + p2[0][0]) * F(0.5)
    tprev = (p1[0][1] + p2[0][1]) * F(0.5)
    for s in range(1, len(p1)):
        if s >= len(p2):
            raise LookupError('Error: logg out of Kurucz table bounds')
        bcur = (p1[s][0] + p2[s][0]) * F(0.5)
        tcur = (p1[s][1] + p2[s][1]) * F(0.5)
        if bprev >= x and bcur <= x:
            if bprev == bcur:
                return tprev
            fac = (x - bcur) / (bprev - bcur)
            return tcur + (tprev - tcur) * fac
        bprev, tprev = bcur, tcur
    raise LookupError('Error: B-V out of Kurucz table bounds')


def teff_bv(g1, g2, x, mv, z, g):
    t = mix(giant(x, z), dwarf(x, z), mv)
    if F(x) < F(0.3):
        t = kurucz_teff(g1, g2, x, g)
    return t


# ---- luminosity, gravity, radius, microturbulence ------------------------------
def luminosity(g1, g2, v0, t, g, feh, dm):
    b = bc2(g1, g2, t, g, feh)
    mbol = F(v0) - F(dm) + b
    e = -float(F(0.4)) * (float(mbol) - float(F(4.74)))
    return F(10.0 ** e)


def logg_of(lum, mass, t):
    ratio = F(t) / F(5777)
    return np.log10(F(mass)) + F(4.43775) - np.log10(F(lum)) + F(4) * np.log10(ratio)


def radius_of(lum, t):
    r = F(5777) / F(t)
    return np.sqrt(F(lum)) * (r * r)


def micro_of(g):
    return F(1) + F(0.6) * (F(4.44) - F(g)) / F(2.82)


def box(g1, g2, v, bv, frac, nstar, feh=-0.75, dm=13.37, ebv=0.14, mass=0.8):
    a = F(3.136) * F(ebv)
    x = F(bv) - F(ebv)
    v0 = F(v) - a
    mv = v0 - F(dm)
    g = F(2.5)
    passes = 0
    for _ in range(10):
        passes += 1
        t = teff_bv(g1, g2, x, mv, feh, g)
        lum = luminosity(g1, g2, v0, t, g, feh, dm)
        prev = g
        g = logg_of(lum, mass, t)
        if abs(float(g) - float(prev)) < float(F(0.05)):
            break
    r = radius_of(lum, t)
    vt = micro_of(g)
    row = '%8.3f%8.3f%7s%7.3f%7.2f%8.2f%10.5f%8d' % (v0, x, '%.0f.' % t, g, vt, r, F(frac), nstar)
    return row, passes, t, g


# ---- generated grids of the routine tests -----------------------------------------
# (Teff, log g field text, BC, B-V) exactly as routines_test.cpp writes them.
def rows_of(spec):
    lines = []
    for t, gtext, b, c in spec:
        lines.append('%6s%6d%6s%56s%8.3f%8s%8.3f' % ('', t, gtext, '', b, '', c))
    return parse_rows(lines)


def g(x):
    return '%6.2f' % x


LONG = [(4250, '   250' if k == 10 else g(0.25 * k), -0.600 + 0.010 * k, 1.200 - 0.005 * k) for k in range(13)]
LONG2 = [(4250, g(0.25 * k), -0.650 + 0.012 * k, 1.220 - 0.005 * k) for k in range(13)]
BC_GRID1 = rows_of([(4000, g(1), -0.800, 1.300), (4000, g(2), -0.700, 1.250), (4000, g(3), -0.650, 1.220)] + LONG +
                   [(4500, g(1), -0.450, 1.100), (4500, g(2), -0.400, 1.080), (4500, g(3), -0.380, 1.060),
                    (10000, g(2), -0.300, -0.050), (10000, g(3), -0.310, -0.040),
                    (10500, g(2), -0.450, -0.080), (10500, g(3), -0.440, -0.070)])
BC_GRID2 = rows_of([(4000, g(1), -0.850, 1.320), (4000, g(2), -0.760, 1.270), (4000, g(3), -0.700, 1.240)] + LONG2 +
                   [(4500, g(1), -0.500, 1.120), (4500, g(2), -0.420, 1.100), (4500, g(3), -0.400, 1.080),
                    (10000, g(2), -0.320, -0.030), (10000, g(3), -0.330, -0.020),
                    (10500, g(2), -0.470, -0.060), (10500, g(3), -0.455, -0.050)])
TEFF_GRID1 = rows_of([(7000, g(2), 0, 0.400), (7000, g(4), 0, 0.460), (8000, g(2), 0, 0.200), (8000, g(4), 0, 0.260),
                      (9000, g(2), 0, 0.000), (9000, g(4), 0, 0.080), (10000, g(2), 0, -0.080), (10000, g(4), 0, -0.020),
                      (11000, g(2), 0, -0.120), (11000, g(4), 0, -0.100)])
TEFF_GRID2 = rows_of([(7000, g(2), 0, 0.380), (7000, g(4), 0, 0.440), (8000, g(2), 0, 0.180), (8000, g(4), 0, 0.240),
                      (9000, g(2), 0, -0.010), (9000, g(4), 0, 0.070), (10000, g(2), 0, -0.090), (10000, g(4), 0, -0.030),
                      (11000, g(2), 0, -0.130), (11000, g(3), 0, -0.125)])


def steep_grid(slope):
    """Blocks 4500 and 4750 K, log g 0 to 5, BC = slope x log g: the
    bolometric correction, and so log g, follows the log g of the pass."""
    return rows_of([(t, g(k), slope * k, 1.0) for t in (4500, 4750) for k in range(6)])


def main():
    print('== relations (X, M_V, Z=-0.75): Teff')
    for x, mv in [(0.3, 2.0), (0.7, 2.0), (0.8, 2.0), (0.75, 2.0), (1.1, 2.0), (0.6, 3.13), (0.6, 3.75), (0.6, 3.4),
                  (0.6, 3.7500002), (0.6, 3.1299999)]:
        print(' X %-6s MV %-9s Tg %s Td %s Teff %s' % (x, mv, f9(giant(x, -0.75)), f9(dwarf(x, -0.75)),
                                                    f9(mix(giant(x, -0.75), dwarf(x, -0.75), mv))))
    print(' weights: w(0.8) %s, (3.75-3.13)/0.62 %s' % (f9((F(0.8) - F(0.7)) / F(0.1)), f9((F(3.75) - F(3.13)) / F(0.62))))

    print('== bc_entry on the generated grids')
    for tg, gg, grid in [(4250, 1.6, 1), (4250, -0.5, 1), (4250, 3.5, 1), (4250, 2.5, 1), (4250, 2.9, 1),
                         (3000, 2.0, 1), (10250, 2.5, 1), (10250, 2.5, 2), (4000, 2.4, 2)]:
        rows = BC_GRID1 if grid == 1 else BC_GRID2
        print(' Tg %5d g %4s grid %d: %s' % (tg, gg, grid, f9(block_bc(rows, tg, gg, 50))))
    print('== bc on the generated grids ([Fe/H] -0.75 unless given)')
    for t, gg, feh in [(4100, 2.0, -0.75), (4300, 1.5, -0.75), (4250, 2.9, -0.75), (3000, 2.0, -0.75),
                       (10499, 2.5, -0.75), (4100, 2.0, -0.5), (4100, 2.0, -1.0)]:
        print(' T %5d g %s feh %s: %s' % (t, gg, feh, f9(bc2(BC_GRID1, BC_GRID2, t, gg, feh))))
    try:
        bc2(BC_GRID1, BC_GRID2, 10500, 2.5, -0.75)
    except LookupError as e:
        print(' T 10500:', e)

    print('== grid temperature on the generated grids')
    steps = [((p[0] + q[0]) * F(0.5), (p[1] + q[1]) * F(0.5)) for p, q in zip(pairs(TEFF_GRID1, F(3.0)), pairs(TEFF_GRID2, F(3.0)))]
    print(' steps at log g 3.0:', [(f9(b), f9(t)) for b, t in steps])
    for x, gg in [(0.1, 3.0), (steps[1][0], 3.0), (steps[2][0], 3.0), (0.2999, 3.0), (0.05, 2.5)]:
        try:
            print(' X %s g %s: %s' % (f9(x), gg, f9(kurucz_teff(TEFF_GRID1, TEFF_GRID2, x, gg))))
        except LookupError as e:
            print(' X %s g %s: %s' % (f9(x), gg, e))
    for x, gg in [(0.5, 3.0), (-0.2, 3.0), (-0.115, 3.0), (0.1, 4.0)]:
        try:
            print(' X %s g %s: %s' % (x, gg, f9(kurucz_teff(TEFF_GRID1, TEFF_GRID2, x, gg))))
        except LookupError as e:
            print(' X %s g %s: %s' % (x, gg, e))
    print(' get_teff(0.2999, 2.0, -0.75, 3.0):', f9(teff_bv(TEFF_GRID1, TEFF_GRID2, 0.2999, 2.0, -0.75, 3.0)))

    print('== luminosity, gravity, radius, microturbulence')
    print(' micro(4.44) %s micro(0.0) %s micro(1.62) %s' % (f9(micro_of(4.44)), f9(micro_of(0.0)), f9(micro_of(1.62))))
    print(' logg(L=50, M=0.8, T=4500) %s' % f9(logg_of(50, 0.8, 4500)))
    print(' radius(L=50, T=4500) %s' % f9(radius_of(50, 4500)))

    print('== passes on steep grids (B-V 1.10, [Fe/H] -0.75)')
    for slope, v in [(-0.1, 15.2), (-1.0, 15.2), (-1.0, 14.0), (-2.6, 14.0)]:
        sg = steep_grid(slope)
        row, passes, t, gg = box(sg, sg, v, 1.10, 0.5, 1)
        print(' slope %s V %s: "%s" passes %d logg %s' % (slope, v, row, passes, f9(gg)))

    print('== example boxes on the real grids')
    g1 = read_grid(os.path.join(GRID_DIR, 'ubvm05k2.datcd'))
    g2 = read_grid(os.path.join(GRID_DIR, 'ubvm10k2.datcd'))
    for v, bv, frac, n in [(14.0, 1.10, 0.12345, 17), (17.2, 0.93, 0.04, 250), (19.0, 0.80, 0.003, 1200),
                           (14.5, 0.10, 0.0125, 3)]:
        row, passes, t, gg = box(g1, g2, v, bv, frac, n)
        print(' "%s"  passes %d Teff %s logg %s' % (row, passes, f9(t), f9(gg)))


if __name__ == '__main__':
    main()
