// The LAPACK routines the tests take independent results from.
#pragma once

#include <vector>

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
}

namespace numlib::test {

// Inverse of the n x n matrix a (by columns, leading dimension lda) in place.
inline int lapack_inverse(double* a, int n, int lda) {
    std::vector<int> ipiv(static_cast<std::size_t>(n > 0 ? n : 1));
    int info = 0;
    dgetrf_(&n, &n, a, &lda, ipiv.data(), &info);
    if (info != 0) return info;
    int lwork = 64 * (n > 0 ? n : 1);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    dgetri_(&n, a, &lda, ipiv.data(), work.data(), &lwork, &info);
    return info;
}

// Solves a x = b for nrhs columns (a destroyed, b overwritten).
inline int lapack_solve(double* a, int n, int lda, double* b, int nrhs, int ldb) {
    std::vector<int> ipiv(static_cast<std::size_t>(n > 0 ? n : 1));
    int info = 0;
    dgesv_(&n, &nrhs, a, &lda, ipiv.data(), b, &ldb, &info);
    return info;
}

}  // namespace numlib::test
