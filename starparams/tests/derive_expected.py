#!/usr/bin/python3
"""Expected values of the calculator tests, derived independently of the
program: the relations, grid look-ups and the surface-gravity passes written
out again from their published formulas in numpy float32 (every operation
rounded to single precision as it is formed, sums from left to right; the
luminosity's exponent and power in double precision; log10 of float32
arguments rounded to float32). Prints the constants pasted into the tests
of this folder.

Run: /usr/bin/python3 starparams/tests/derive_expected.py (needs python3-numpy).
"""
import math
import os
import numpy as np

F = np.float32
HERE = os.path.dirname(os.path.abspath(__file__))
GRID_DIR = os.path.join(HERE, '..', '..', 'data', 'colourgrids')


def f9(x):
    return '%.9g' % float(x)


# ---- colour-temperature relations ------------------------------------------
def giant(x, z, z2=0.007969):
    """The giant relations; z2 is theta1's [Fe/H]^2 coefficient (0.00799 in
    the oldest build)."""
    x, z = F(x), F(z)
    th1 = F(0.5716) + F(0.5404) * x - F(0.06126) * (x * x) - F(0.04862) * x * z - F(0.01777) * z - F(z2) * (z * z)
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


def vi_colour(y):
    y = F(y)
    if y < F(0):
        return y / F(0.713)
    if y <= F(1.556):
        return y / F(0.778)
    if y <= F(2.375):
        return (y + F(0.13)) / F(0.835)
    raise LookupError(' Error: V-I out of bounds ')


def teff_vi(y, mv):
    x = vi_colour(y)
    tg = F(5040) / (F(0.5379) + F(0.3981) * x + F(0.04432) * (x * x) - F(0.02693) * (x * x * x))
    td = F(5040) / (F(0.424) + F(0.61) * x - F(0.096) * (x * x))
    return mix(tg, td, mv)


def giant_old(x, z):
    """The oldest build: giants only, nothing bluer than B-V 0.35."""
    if F(x) < F(0.35):
        raise LookupError('need Teff-(B-V) reln for BHB')
    return giant(x, z, 0.00799)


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


def bc1(g1, t, g):
    """One grid: linear in Teff only."""
    t, g = F(t), F(g)
    tlo = F(250) * F(np.trunc(t / F(250)))
    thi = tlo + F(250)
    blo, bhi = block_bc(g1, tlo, g, 50), block_bc(g1, thi, g, 50)
    return blo + (t - tlo) * (bhi - blo) / F(250)


def pairs(rows, g):
    """Usable pairs in order: (colour at log g, Teff)."""
    out = []
    for k in range(len(rows) - 1):
        if rows[k][1] <= g < rows[k + 1][1]:
            b = rows[k][3] + (rows[k + 1][3] - rows[k][3]) * (g - rows[k][1]) / (rows[k + 1][1] - rows[k][1])
            out.append((b, rows[k][0]))
    return out


def walk(steps, x):
    """The walk over steps (colour, Teff) of rising Teff: the temperature
    between the two steps whose colours enclose x."""
    it = iter(steps)
    bprev, tprev = next(it, (None, None))
    for bcur, tcur in it:
        if bprev >= x and bcur <= x:
            if bprev == bcur:
                return tprev
            fac = (x - bcur) / (bprev - bcur)
            return tcur + (tprev - tcur) * fac
        bprev, tprev = bcur, tcur
    raise LookupError('Error: B-V out of Kurucz table bounds')


def kurucz_teff(g1, g2, x, g):
    """Two grids in step, each step the means of their pairs."""
    x, g = F(x), F(g)
    p1, p2 = pairs(g1, g), pairs(g2, g)

    def steps():
        for s in range(len(p1)):
            if s < len(p2):
                yield (p1[s][0] + p2[s][0]) * F(0.5), (p1[s][1] + p2[s][1]) * F(0.5)
            elif s == 0:
                yield F(np.nan), F(np.nan)  # never compared: the walk ends first
            else:
                raise LookupError('Error: logg out of Kurucz table bounds')
    return walk(steps(), x)


def kurucz_teff1(g1, x, g):
    """One grid: each usable pair's own colour and Teff."""
    return walk(pairs(g1, F(g)), F(x))


def teff_bv(g1, g2, x, mv, z, g):
    t = mix(giant(x, z), dwarf(x, z), mv)
    if F(x) < F(0.3):
        t = kurucz_teff(g1, g2, x, g)
    return t


# ---- luminosity, gravity, radius, microturbulence ------------------------------
def luminosity(g1, g2, v0, t, g, feh, dm, bcf=None):
    b = bcf(t, g) if bcf else bc2(g1, g2, t, g, feh)
    mbol = F(v0) - F(dm) + b
    e = -float(F(0.4)) * (float(mbol) - float(F(4.74)))
    return F(10.0 ** e)


def log10f(x):
    """log10 of a float32 argument rounded to float32 (numpy's own float32
    log10 is not always the nearest value, e.g. at 171.25053)."""
    x = float(F(x))
    if x == 0:
        return F(-np.inf)
    if x < 0 or np.isnan(x):
        return F(np.nan)
    return F(math.log10(x))


def logg_of(lum, mass, t):
    ratio = F(t) / F(5777)
    return log10f(mass) + F(4.43775) - log10f(lum) + F(4) * log10f(ratio)


def radius_of(lum, t):
    r = F(5777) / F(t)
    return np.sqrt(F(lum)) * (r * r)


def micro_of(g):
    return F(1) + F(0.6) * (F(4.44) - F(g)) / F(2.82)


def micro_linear(g):
    return F(2.5) - F(1.5) * (F(g) - F(0.5)) / F(4)


def list_real(x):
    """A real in free format: blank, sign or blank, 9 significant digits."""
    x = float(x)
    if np.isnan(x):
        return '  NaN'
    d = '%.9G' % abs(x)
    if '.' not in d:
        d = d.replace('E', '.E') if 'E' in d else d + '.'
    return ' ' + ('-' if x < 0 else ' ') + d


def box_vi(g1, g2, v, vi, frac, nstar):
    """starbox-vi: [Fe/H] -0.7, modulus 13.5, E(B-V) 0.03 (V-I excess 1.281 E);
    every bolometric correction traced. Returns (trace lines, row)."""
    feh, dm, ebv = F(-0.7), F(13.5), F(0.03)
    x = F(vi) - F(1.281) * ebv
    v0 = F(v) - F(3.136) * ebv
    mv = v0 - dm
    g = F(2.5)
    trace = []

    def traced(t, gg):
        b = bc2(g1, g2, t, gg, feh)
        trace.append(' teff,logg,bc')
        trace.append(list_real(t) + list_real(gg) + list_real(b))
        return b
    for _ in range(10):
        t = teff_vi(x, mv)
        lum = luminosity(g1, g2, v0, t, g, feh, dm, lambda tt, gg: traced(tt, gg))
        prev = g
        g = logg_of(lum, 0.8, t)
        if abs(float(g) - float(prev)) < float(F(0.05)):
            break
    r = radius_of(lum, t)
    row = '%8.3f%8.3f%7s%7.3f%7.2f%8.2f%10.5f%8d' % (v0, x, '%.0f.' % t, g, micro_of(g), r, F(frac), nstar)
    return trace, row


def box_bv(g1, v, bv, frac, nstar, passes=2):
    """starbox-bv: [Fe/H] -2.0, modulus 11.71, E(B-V) 0.18, one grid, two passes."""
    feh, dm, ebv = F(-2.0), F(11.71), F(0.18)
    x = F(bv) - ebv
    v0 = F(v) - F(3.136) * ebv
    mv = v0 - dm
    g = F(2.5)
    for _ in range(passes):
        t = mix(giant(x, feh), dwarf(x, feh), mv)
        if x < F(0.35):
            t = kurucz_teff1(g1, x, g)
        lum = luminosity(None, None, v0, t, g, feh, dm, lambda tt, gg: bc1(g1, tt, gg))
        g = logg_of(lum, 0.8, t)
    r = radius_of(lum, t)
    return '%8.3f%8.3f%7s%7.3f%7.2f%8.2f%10.5f%8d' % (v0, x, '%.0f.' % t, g, micro_linear(g), r, F(frac), nstar)


def bc_reread(rows401, t, g):
    return block_bc(rows401, t, g, 250)


def box_obj(g401, v, bv):
    """starbox-obj: no de-reddening, giants only, Teff fixed over two passes."""
    feh, dm = F(-2.0), F(11.71)
    t = giant_old(bv, feh)
    g = F(2.5)
    for _ in range(2):
        lum = luminosity(None, None, F(v), t, g, feh, dm, lambda tt, gg: bc_reread(g401, tt, gg))
        g = logg_of(lum, 0.8, t)
    return '%8.3f%8.3f%7s%7.3f%7.2f' % (F(v), F(bv), '%.0f.' % t, g, micro_linear(g))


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
def rows_of(table):
    lines = []
    for t, gtext, b, c in table:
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

    print('== starbox-vi: V-I relations ([Fe/H] unused)')
    for y, mv in [(0.778, 5.0), (2.375, 2.0), (1.556, 2.0), (-0.2, 2.0), (1.0, 3.4)]:
        print(' (V-I)0 %s M_V %s: %s' % (y, mv, f9(teff_vi(y, mv))))
    print(' X at 2.375: %s, at 1.556: %s, at -0.2: %s' % (f9(vi_colour(2.375)), f9(vi_colour(1.556)), f9(vi_colour(-0.2))))
    print('== starbox-vi boxes on the real grids')
    for v, vi, frac, n in [(14.0, 1.20, 0.2, 12), (17.0, 0.95, 0.3, 140), (18.5, 0.80, 0.5, 900), (19.3, 0.75, 0.1, 1500),
                           (14.6, 1.12, 0.1, 20)]:
        trace, row = box_vi(g1, g2, v, vi, frac, n)
        print(' box V %s V-I %s: %d trace pairs' % (v, vi, len(trace) // 2))
        for l in trace:
            print('   "%s"' % l)
        print('   row "%s"' % row)
    sg = steep_grid(-0.5)
    trace, row = box_vi(sg, sg, 14.0, 1.2, 0.5, 1)
    print(' steep -0.5, V 14.0, V-I 1.2: %d trace pairs' % (len(trace) // 2))
    for l in trace:
        print('   "%s"' % l)
    print('   row "%s"' % row)
    print(' (V-I)0 -0.47 (V-I = -0.47 + 1.281 x 0.03 = -0.43157): Teff %s' % f9(teff_vi(F(-0.43157) - F(1.281) * F(0.03), 5.0)))
    trace, row = box_vi(g1, g2, 19.0, -0.43157, 0.1, 1)
    print('  trace pairs %d, row %s' % (len(trace) // 2, row))
    for l in trace[:4]:
        print('   "%s"' % l)

    g20 = read_grid(os.path.join(GRID_DIR, 'ubvm20k2.datcd'))
    print('== starbox-bv boxes on the real grid')
    for v, bv, frac, n in [(12.5, 1.45, 0.1, 5), (13.0, 1.22, 0.1, 12), (14.0, 1.03, 0.2, 40), (15.3, 0.90, 0.2, 110),
                           (12.8, 0.30, 0.1, 30), (15.8, 0.84, 0.3, 200)]:
        print('  "%s"' % box_bv(g20, v, bv, frac, n))
    print(' micro linear: %s %s %s' % (f9(micro_linear(0.5)), f9(micro_linear(2.5)), f9(micro_linear(4.5))))
    sg = steep_grid(-1.0)
    for passes in (1, 2, 3):
        print(' steep -1.0, V 16.0, B-V 1.15, %d passes: "%s"' % (passes, box_bv(sg, 16.0, 1.15, 0.5, 1, passes)))
    print(' grid temperature one grid: X 0.3499 g 3.0 on the first teff grid: %s' % f9(kurucz_teff1(TEFF_GRID1, 0.3499, 3.0)))
    print('  X -0.08 g 3.0: %s' % f9(kurucz_teff1(TEFF_GRID1, -0.08, 3.0)))
    print('  bc1 4100 2.0 on BC_GRID1: %s' % f9(bc1(BC_GRID1, 4100, 2.0)))

    print('== starbox-obj boxes on the real -2.0 grid (V, B-V as read)')
    for v, bv in [(12.0, 1.40), (13.0, 1.10), (14.2, 0.90), (15.5, 0.75), (16.0, 0.35)]:
        print('  "%s"' % box_obj(g20, v, bv))
    blocks = rows_of([(4750, g(k), -0.30 - 0.01 * k, 0) for k in range(6)] + [(5000, g(k), -0.20 - 0.01 * k, 0) for k in range(6)])
    print(' 5000 K at log g 2.4: %s, 5001 K: %s' % (f9(bc_reread(blocks, 5000, 2.4)), f9(bc_reread(blocks, 5001, 2.4))))


if __name__ == '__main__':
    main()
