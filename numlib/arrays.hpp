// 1-based views of the caller's arrays, so that the routines can be read in
// the index notation of their descriptions without copying anything.
// Internal to numlib/.
#pragma once

#include <cstddef>

namespace numlib::detail {

// A vector whose element 1 is p[0].
template <class T>
struct Vec {
    T* p;
    T& operator()(long i) const { return p[i - 1]; }
};

// A column-major matrix with leading dimension ld; element (1, 1) is p[0].
template <class T>
struct Mat {
    T* p;
    long ld;
    T& operator()(long i, long j) const { return p[(i - 1) + (j - 1) * ld]; }
};

template <class T>
Vec<T> vec(T* p) {
    return Vec<T>{p};
}
template <class T>
Mat<T> mat(T* p, long ld) {
    return Mat<T>{p, ld};
}

// The fixed leading dimension of the fitting routines' square matrices and
// the room of their coefficient lists and pivot tables.
constexpr int kMaxCoef = 50;

}  // namespace numlib::detail
