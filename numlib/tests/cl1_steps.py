#!/usr/bin/python3
"""The constrained L1 method's nine steps transcribed on their own, for the
expected values of cl1's tests on tiny problems whose results no linear
programming solver gives (pivots on 0 under a negative TOLER). IEEE
division is emulated, since Python raises on a division by zero. The last
lines reproduce the documented examples as a check of the transcription.

    python3 numlib/tests/cl1_steps.py
"""
import math
INF = float('inf'); NAN = float('nan')

def div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a): return NAN
        return math.copysign(INF, a) * math.copysign(1.0, b)
    return a / b

def cl1(K, L, M, N, rows, KODE, TOLER, ITER, X, RES):
    KLM = K + L + M
    Q = {}
    for i in range(1, KLM + 3):
        for j in range(1, N + 3):
            Q[i, j] = 0.0
    for i, (coef, rhs) in enumerate(rows, start=1):
        for j in range(1, N + 1): Q[i, j] = float(coef[j - 1])
        Q[i, N + 1] = float(rhs)
    CU = {(a, v): 0.0 for a in (1, 2) for v in range(1, N + KLM + 1)}
    IU = {(a, v): 0 for a in (1, 2) for v in range(1, N + KLM + 1)}
    lab = lambda x: int(x)
    # step 1
    maxit = ITER; ITER = 0
    for j in range(1, N + 1): Q[KLM + 2, j] = float(j)
    for i in range(1, KLM + 1):
        Q[i, N + 2] = float(N + i)
        if Q[i, N + 1] < 0:
            for j in range(1, N + 3): Q[i, j] = -Q[i, j]
    forcing = True; js = 1; kk = 0
    # step 2
    phase1 = False
    for i in range(K + 1, K + L + 1):
        v = N + i; CU[1, v] = CU[2, v] = 1.0; IU[1, v] = IU[2, v] = 1; phase1 = True
    for i in range(K + L + 1, KLM + 1):
        v = N + i; CU[2, v] = 1.0; IU[2, v] = 1
        if Q[i, N + 2] < 0: phase1 = True
    if KODE != 0:
        for j in range(1, N + 1):
            if X[j - 1] < 0: CU[1, j] = 1.0; IU[1, j] = 1
            if X[j - 1] > 0: CU[2, j] = 1.0; IU[2, j] = 1
        for i in range(1, K + 1):
            v = N + i
            if RES[i - 1] < 0:
                CU[1, v] = 1.0; IU[1, v] = 1
                if Q[i, N + 2] > 0: phase1 = True
            if RES[i - 1] > 0:
                CU[2, v] = 1.0; IU[2, v] = 1
                if Q[i, N + 2] < 0: phase1 = True
    phase = 1
    def cost(t):
        return CU[1, t] if t > 0 else CU[2, -t]
    def step3():
        nonlocal kk, phase
        phase = 2
        for v in range(1, N + KLM + 1): CU[1, v] = CU[2, v] = 0.0
        for i in range(1, K + 1): CU[1, N + i] = CU[2, N + i] = 1.0
        for i in range(1, KLM + 1):
            t = lab(Q[i, N + 2]); v = abs(t)
            hit = False
            if t > 0 and IU[1, v] == 1: CU[1, v] = 0.0; hit = True
            if t < 0 and IU[2, v] == 1: CU[2, v] = 0.0; hit = True
            if hit:
                kk += 1
                for j in range(1, N + 3): Q[i, j], Q[kk, j] = Q[kk, j], Q[i, j]
    def step4():
        for j in range(js, N + 2):
            sm = 0.0
            for i in range(1, KLM + 1): sm += Q[i, j] * cost(lab(Q[i, N + 2]))
            Q[KLM + 1, j] = sm
        for j in range(js, N + 1): Q[KLM + 1, j] -= cost(lab(Q[KLM + 2, j]))
    if not phase1: step3()
    step4()
    while True:
        # step 5
        best = 0.0; inc = 0
        for j in range(js, N + 1):
            u = Q[KLM + 1, j]; t = lab(Q[KLM + 2, j]); v = abs(t)
            if t > 0: zu = u; zv = -u - CU[1, v] - CU[2, v]
            else: zv = u; zu = -u - CU[1, v] - CU[2, v]
            if forcing and v > N: continue
            if IU[1, v] != 1 and zu > best: best = zu; inc = j
            if IU[2, v] != 1 and zv > best: best = zv; inc = j
        if inc == 0 or best <= TOLER:
            # step 8
            if forcing:
                if phase == 1 and Q[KLM + 1, N + 1] <= TOLER:
                    step3(); step4(); continue
                forcing = False; continue
            if phase == 2: KODE = 0; break
            if Q[KLM + 1, N + 1] <= TOLER: step3(); step4(); continue
            KODE = 1; break
        if Q[KLM + 1, inc] != best:
            for i in range(1, KLM + 3): Q[i, inc] = -Q[i, inc]
            Q[KLM + 1, inc] = best
        # step 6
        iout = 0
        if phase == 2 and kk > 0:
            xmax = 0.0; cand = 1
            for i in range(1, kk + 1):
                z = abs(Q[i, inc])
                if z > xmax: xmax = z; cand = i
            if xmax > TOLER:
                for j in range(1, N + 3): Q[cand, j], Q[kk, j] = Q[kk, j], Q[cand, j]
                iout = kk; kk -= 1
        if iout == 0:
            lst = []
            for i in range(1, KLM + 1):
                z = Q[i, inc]
                if z > TOLER: lst.append([div(Q[i, N + 1], z), i])
            done = False; KODE = None
            while True:
                if not lst: KODE = 2; break
                pos = 0
                for c in range(1, len(lst)):
                    if lst[c][0] < lst[pos][0]: pos = c
                row = lst[pos][1]
                lst[pos] = lst[-1]; lst.pop()
                p = Q[row, inc]; t = lab(Q[row, N + 2]); v = abs(t)
                if phase == 2 and ((t > 0 and IU[2, v] == 1) or (t < 0 and IU[1, v] == 1)):
                    iout = row; break
                w = CU[1, v] + CU[2, v]
                if Q[KLM + 1, inc] - p * w <= TOLER: iout = row; break
                for j in range(js, N + 2):
                    Q[KLM + 1, j] = Q[KLM + 1, j] - Q[row, j] * w
                    Q[row, j] = -Q[row, j]
                Q[row, N + 2] = -Q[row, N + 2]
            if KODE == 2: break
        # step 7
        if ITER >= maxit: KODE = 3; break
        ITER += 1
        p = Q[iout, inc]
        for j in range(js, N + 2):
            if j != inc: Q[iout, j] = div(Q[iout, j], p)
        for j in range(js, N + 2):
            if j == inc: continue
            for i in range(1, KLM + 2):
                if i != iout: Q[i, j] = Q[i, j] - Q[iout, j] * Q[i, inc]
        for i in range(1, KLM + 2):
            if i != iout: Q[i, inc] = div(Q[i, inc], -p)
        Q[iout, inc] = div(1.0, p)
        left = Q[iout, N + 2]
        Q[iout, N + 2] = Q[KLM + 2, inc]; Q[KLM + 2, inc] = left
        v = abs(lab(left))
        if IU[1, v] == 1 and IU[2, v] == 1:
            for i in range(1, KLM + 3): Q[i, inc], Q[i, js] = Q[i, js], Q[i, inc]
            js += 1
    # step 9
    Xo = [0.0] * N; Ro = [0.0] * KLM; err = 0.0
    for i in range(1, KLM + 1):
        t = lab(Q[i, N + 2]); s = 1.0 if t > 0 else -1.0; v = abs(t)
        if v <= N: Xo[v - 1] = s * Q[i, N + 1]
        else:
            Ro[v - N - 1] = s * Q[i, N + 1]
            if v - N <= K: err += Q[i, N + 1]
    return KODE, ITER, Xo, Ro, err

# Each line: KODE, ITER, X, RES, ERROR.
# Phase 2 with a top block of 0 entries under a negative TOLER.
print(cl1(1, 2, 0, 2, [((1, -1), -1), ((0, 0), 2), ((0, -3), 3)], 0, -1e-10, 100, [0, 0], [0]))
print(cl1(1, 1, 1, 1, [((3,), 2), ((0,), -2), ((1,), 3)], 1, -1e-3, 100, [0], [-1]))
# The documented examples: the median of three, the pivot limit 0, a line
# with an equality and an inequality, contradictory constraints, a
# sign-restricted unknown.
print(cl1(3, 0, 0, 1, [((1,), 1), ((1,), 2), ((1,), 10)], 0, 1e-10, 100, [0], [0, 0, 0]))
print(cl1(3, 0, 0, 1, [((1,), 1), ((1,), 2), ((1,), 10)], 0, 1e-10, 0, [0], [0, 0, 0]))
print(cl1(4, 1, 1, 2, [((1, 0), 0), ((1, 1), 1), ((1, 2), 2), ((1, 3), 10), ((1, 0), 0.5), ((0, 1), 0.9)],
          0, 1e-10, 100, [0, 0], [0] * 4))
print(cl1(1, 1, 1, 1, [((1,), 3), ((1,), 1), ((1,), 0)], 0, 1e-10, 100, [0], [0]))
print(cl1(3, 0, 0, 1, [((1,), -1), ((1,), -2), ((1,), -10)], 1, 1e-10, 100, [1], [0, 0, 0]))
