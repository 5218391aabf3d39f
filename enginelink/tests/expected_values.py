#!/usr/bin/env python3
"""Expected values of the tests of strongprep, broadfix and statsum: the routines'
formulas written out afresh in plain double precision, every single-precision constant
widened to double as the routines use it, in the order of operations of the formulas.
The tests paste the printed values; run this script again after changing a fixture
(python3 expected_values.py)."""

import math
import struct


def single(x):
    """x rounded to single precision and widened back to double."""
    return struct.unpack("f", struct.pack("f", x))[0]


def e11_3(x):
    """Fortran 1P,E11.3 for two-digit exponents."""
    return "%11.3E" % x


SAHA = 4.825e15
KEV = 11605.0

# ---- fixture: Fe I line in three layers (strongprep_test.cpp, "IronLine") ----
fe = dict(
    t=[4000.0, 6000.0, 20000.0],
    ne=[1.0e12, 1.0e14, 1.0e15],
    nh=[1.0e16, 1.0e17, 2.0e17],
    vturb=[1.5e5, 2.0e5, 2.5e5],
    nvdw=[9.0e15, 8.0e16, 5.0e16],
    abnum=3.0e-5,
    gf=0.03,
    wave=5232.94,
    ep=[2.94, 5.309],
    ip=[7.9024, 16.1878, 30.652],
    amass=55.845,
    ionst=1.0,
    c6=3.0e-32,
    u=[[24.6, 31.7, 60.0], [38.0, 49.0, 90.0], [25.0, 28.0, 40.0], [18.0, 19.0, 22.0]],  # [s][j]
)


def vdop(t, amass, vturb):
    return math.sqrt(1.6631e8 * t / amass + vturb * vturb)


def saha(u_lo, u_hi, ne, t, ip):
    return SAHA * u_hi / (u_lo * ne) * t ** 1.5 * math.exp(-ip * KEV / t)


def divisor(s, s12, s23, s34):
    if s == 1:
        return 1.0 + s12 + s12 * s23 + s12 * s23 * s34
    if s == 2:
        return 1.0 / s12 + 1.0 + s23 + s23 * s34
    return 1.0 / (s12 * s23) + 1.0 / s23 + 1.0 + s34


def atom_layer(f, j, s, listed_density=None, r=1.0):
    t, ne = f["t"][j], f["ne"][j]
    u = [f["u"][k][j] for k in range(4)]
    s12 = saha(u[0], u[1], ne, t, f["ip"][0])
    s23 = saha(u[1], u[2], ne, t, f["ip"][1])
    s34 = saha(u[2], u[3], ne, t, f["ip"][2])
    F = divisor(s, s12, s23, s34)
    if listed_density is not None:
        density = listed_density
        F = {1: 1.0, 2: 1.0 / s12, 3: 1.0 / (s12 * s23)}[s]
    else:
        density = f["abnum"] * f["nh"][j]
    absden = density / F * math.exp(-f["ep"][0] * KEV / t) / u[s - 1]
    vd = vdop(t, f["amass"], f["vturb"][j])
    kappa0 = absden * 0.0265386 * f["gf"] * f["wave"] * 1e-8 / vd * (1.0 - math.exp(-1.43879e8 / (f["wave"] * t))) / r
    return dict(s12=s12, s23=s23, s34=s34, F=F, absden=absden, vdop=vd, kappa0=kappa0)


def default_damping(f, j, ep2=None):
    t = f["t"][j]
    wave, ionst = f["wave"], f["ionst"]
    v = math.sqrt(t * 2.1175e8 * (1.0 / f["amass"] + single(1.008)))
    grad = 2.223e15 / (wave * wave)
    k = int(ionst + single(0.001))
    x = f["ip"][k - 1] - (f["ep"][1] if ep2 is None else ep2)
    n2 = ionst * ionst * single(13.6) / x if x > 0 else 25.0
    gstark = f["ne"][j] * single(1e-8) * n2 ** 2.5
    gvdw = 17.0 * f["c6"] ** single(0.4) * v ** single(0.6) * f["nvdw"][j]
    g = grad + gstark + gvdw
    vd = vdop(t, f["amass"], f["vturb"][j])
    a = g * wave * 1e-8 / (vd * single(12.56636))
    row = "%3d" % (j + 1) + "".join(e11_3(y) for y in (grad, gstark, gvdw, g, a))
    return dict(grad=grad, gstark=gstark, gvdw=gvdw, gamma=g, adamp=a, row=row)


def show(name, values):
    print("%s: {%s}" % (name, ", ".join(repr(v) for v in values)))


print("== Fe I line, three layers")
for j in range(3):
    a = atom_layer(fe, j, 1)
    d = default_damping(fe, j)
    print("layer", j + 1, "s12 s23 s34 F", a["s12"], a["s23"], a["s34"], a["F"])
show("vdop", [atom_layer(fe, j, 1)["vdop"] for j in range(3)])
show("absden", [atom_layer(fe, j, 1)["absden"] for j in range(3)])
show("kappa0", [atom_layer(fe, j, 1)["kappa0"] for j in range(3)])
show("gamma_rad", [default_damping(fe, j)["grad"] for j in range(3)])
show("gamma_stark", [default_damping(fe, j)["gstark"] for j in range(3)])
show("gamma_vdw", [default_damping(fe, j)["gvdw"] for j in range(3)])
show("adamp", [default_damping(fe, j)["adamp"] for j in range(3)])
for j in range(3):
    print('"%s\\n"' % default_damping(fe, j)["row"])

print("== the same line with its upper level above the ionisation energy (x <= 0)")
show("gamma_stark x<=0", [fe["ne"][j] * single(1e-8) * 3125.0 for j in range(3)])
show("adamp x<=0", [default_damping(fe, j, ep2=8.0)["adamp"] for j in range(3)])

print("== Fe II (stage 2) and Fe III (stage 3) of the same element data")
show("absden stage 2", [atom_layer(fe, j, 2)["absden"] for j in range(3)])
show("absden stage 3", [atom_layer(fe, j, 3)["absden"] for j in range(3)])
print("== stage 3 listed in molat with neutral density 1e9: divisor 1/(s12 s23)")
show("absden stage 3 listed", [atom_layer(fe, j, 3, listed_density=1.0e9)["absden"] for j in range(3)])
show("absden stage 2 listed", [atom_layer(fe, j, 2, listed_density=1.0e9)["absden"] for j in range(3)])

# ---- fixture: CH molecule with duplicate molat entries ----
ch = dict(
    t=[4500.0, 5500.0],
    molat=[6, 1, 8, 6, 1],
    molden=[[1.0e10, 2.0e12, 3.0e9, 4.0e10, 5.0e12], [5.0e9, 1.0e12, 1.5e9, 2.0e10, 2.5e12]],  # [j][k]
    ip=[3.47, 0.929],
    ep1=0.5,
    gf=0.01,
    wave=4300.0,
    amass=13.019,
    vturb=[1.0e5, 1.0e5],
    u_h=[2.0, 2.0],
    u_c=[9.2, 9.4],
)
print("== CH 106.0: k1 = 5 (last H), k2 = 4 (last C)")
absden_ch, kappa0_ch = [], []
for j in range(2):
    t = ch["t"][j]
    theta = 5040.0 / t
    K = 1.38054e-16 * t * 10.0 ** (ch["ip"][0] * theta - single(13.67)) * theta ** 2.5 / (
        ch["ip"][1] ** 1.5 * ch["u_h"][j] * ch["u_c"][j])
    ad = math.exp(-ch["ep1"] * KEV / t) * K * ch["molden"][j][4] * ch["molden"][j][3]
    vd = vdop(t, ch["amass"], ch["vturb"][j])
    k0 = ad * 0.0265386 * ch["gf"] * ch["wave"] * 1e-8 / vd * (1.0 - math.exp(-1.43879e8 / (ch["wave"] * t)))
    absden_ch.append(ad)
    kappa0_ch.append(k0)
show("absden CH", absden_ch)
show("kappa0 CH", kappa0_ch)
print("== C I 6.0 in the same list: first entry (k = 1)")
show("absden C I", [ch["molden"][j][0] / 1.0 * math.exp(-ch["ep1"] * KEV / ch["t"][j]) / ch["u_c"][j] for j in range(2)])

# ---- fixture: the broadening recipes, two layers ----
rec = dict(
    t=[4500.0, 5800.0],
    ne=[1.0e13, 5.0e14],
    nh=[5.0e16, 1.0e17],
    abnum_he=0.085,
    vdop=[2.0e5, 2.5e5],
)


def recipe(kind, wave, amass, c6):
    rows, adamps = [], []
    for j in range(2):
        t, nh = rec["t"][j], rec["nh"][j]
        x = t / 5000.0
        nhe = rec["abnum_he"] * nh
        v = math.sqrt(t * 2.1175e8 * (1.0 / amass + single(1.008)))
        gvdw = 17.0 * c6 ** single(0.4) * v ** single(0.6) * nh
        if kind == "CaII":
            grad = 1.5e8
            gst = rec["ne"][j] * single(1.5e-6) * x ** single(0.1666)
            ghe = nhe * single(3e-9) * x ** single(0.4)
            gh = nh * single(1e-8) * x ** single(0.4)
            g = grad / 2.0 + gst + ghe + gh
            terms = [grad, gst, ghe, gh, g]
        elif kind == "CaI":
            grad = single(4.0e-9)
            ghe = nhe * single(1e-9) * x ** single(0.4)
            gh = nh * single(2e-8) * x ** single(0.4)
            g = 2.0 * (grad / 2.0 + ghe + gh)
            terms = [grad, ghe, gh, g]
        else:
            grad = single(2.21e15) / (wave * wave)
            gna = single(2.1) * gvdw
            g = grad / 2.0 + gna
            terms = [grad, gna, g]
        a = g * wave * single(1e-8) / (rec["vdop"][j] * single(12.56636))
        avdw = gvdw * wave * 1e-8 / (rec["vdop"][j] * single(12.56636))
        adamps.append(a)
        rows.append("".join(e11_3(y) for y in terms + [a, avdw]))
    return adamps, rows


for kind, wave, amass, c6 in (("CaII", 8542.09, 40.078, 2.0e-31), ("CaI", 6717.7, 40.078, 2.0e-31),
                              ("NaI", 5889.95, 22.99, 1.5e-31)):
    adamps, rows = recipe(kind, wave, amass, c6)
    print("==", kind, wave)
    show("adamp", adamps)
    for r in rows:
        print('"%s\\n"' % r)

# ---- statsum: neodymium and uranium fits, thorium table ----
nd = [[-3693.40716, 2076.72551, -461.06188, 50.4289636, -2.70949776, 0.0570499143],
      [-6140.01006, 3437.97948, -768.130434, 85.5970362, -4.75533573, 0.105363768],
      [-898.340934, 495.993575, -109.861091, 12.1995868, -0.677229656, 0.0150250139]]
uu = [[-780.733849, 415.269002, -85.0971724, 8.30809555, -0.37714161, 0.00608341139],
      [120.793703, -130.861494, 44.8063653, -6.84490372, 0.488529516, -0.0132730303],
      [5184.80529, -3025.64444, 703.396006, -81.4028851, 4.68959696, -0.107563314]]


def fit(a, t):
    l = math.log(t)
    s, p = 0.0, 1.0
    for k in range(6):
        s = s + a[k] * p
        p = p * l
    return math.exp(s)


for name, a in (("Nd", nd), ("U", uu)):
    for t in (4000.0, 5000.0, 6000.0):
        show("%s at %g K" % (name, t), [fit(a[s], t) for s in range(3)])

th = [[single(14.66), single(35.40), single(77.35)],
      [single(19.57), single(45.90), single(87.64)],
      [single(35.22), single(56.02), single(77.97)]]  # [s][m]


def thorium(p, t):
    p1, p2, p3 = p
    if t <= 3600.0:
        return p1
    if t <= 5700.0:
        return p1 + (t - 3600.0) / 2100.0 * (p2 - p1)
    if t <= 8000.0:
        return p2 + (t - 5700.0) / 2300.0 * (p3 - p2)
    return ((t - 8000.0) / 8000.0 + 1.0) * p3


th_t = [3000.0, 3600.0, 4650.0, 5700.0, 6850.0, 8000.0, 9000.0, 16000.0]
for s in range(3):
    show("Th stage %d" % (s + 1), [thorium(th[s], t) for t in th_t])
