// Gauss-Jordan elimination with full pivoting: solves A X = B for NB
// right-hand sides and replaces A by its inverse, in place. Matrices are
// 1-based and stored by columns.
//
// A zero pivot pauses with "Singular matrix"; a column chosen as pivot a
// second time pauses with " Singular matrix" each time the pivot search
// meets it. After a pause the elimination goes on (the results then hold
// infinities or NaN); no status is returned.
//
// An order N above 50 (and, for gaussj2, a leading dimension below N) is
// refused with one line on standard output and the stop after an error.
#pragma once

namespace numlib {

// A and B with the leading dimension 50.
void gaussj(double* A, const int& N, double* B, const int& NB);

// A and B with the caller's leading dimension LD (LD >= N).
void gaussj2(double* A, const int& N, const int& LD, double* B, const int& NB);

}  // namespace numlib
