#pragma once

// The engine's shared records that routines linked into the engine read and write by
// name. Their byte layouts are fixed by the engine interface: little-endian, doubles of 8
// and 32-bit integers of 4 bytes, arrays with the first index varying fastest. Bytes that
// no linked routine uses are kept as padding. The engine defines the records
// (lte_blocks.cpp); for every run it fills `atmos`, strong line 1 and the line's entry of
// `linetab` at the reference layer jref, and empties `mol` and `iso` (lte_strong_line.cpp);
// the rest is zero until a caller uses it.
//
// An array member (M, N, K) is stored as the C array [K][N][M]. Called with the
// interface's 1-based indices in its own order, it gives that element: strong.adamp(3, 2)
// is the damping of strong line 3 in layer 2, at byte 1776 of `strong`. Indexed with []
// it is the C array itself (0-based, last index first): strong.adamp[1][2] is the same
// element.

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace lte::blocks {

inline constexpr int kLayers = 75;
inline constexpr int kStrongLines = 20;
inline constexpr int kLines = 500;
inline constexpr int kElements = 95;
inline constexpr int kStages = 4;
inline constexpr int kMolecularAtoms = 10;
inline constexpr int kIsotopes = 20;
inline constexpr int kRatioSets = 5;

// An array member of dimensions (M), (M, N) or (M, N, K): nothing but its elements, so
// that it occupies exactly the bytes of the interface.
template <class T, int M, int N = 0, int K = 0>
struct Array {
  T v[K][N][M];
  T& operator()(int i, int j, int k) {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K);
    return v[k - 1][j - 1][i - 1];
  }
  const T& operator()(int i, int j, int k) const { return const_cast<Array&>(*this)(i, j, k); }
  auto& operator[](std::size_t k) { return v[k]; }
  const auto& operator[](std::size_t k) const { return v[k]; }
};

template <class T, int M, int N>
struct Array<T, M, N, 0> {
  T v[N][M];
  T& operator()(int i, int j) {
    assert(i >= 1 && i <= M && j >= 1 && j <= N);
    return v[j - 1][i - 1];
  }
  const T& operator()(int i, int j) const { return const_cast<Array&>(*this)(i, j); }
  auto& operator[](std::size_t j) { return v[j]; }
  const auto& operator[](std::size_t j) const { return v[j]; }
};

template <class T, int M>
struct Array<T, M, 0, 0> {
  T v[M];
  T& operator()(int i) {
    assert(i >= 1 && i <= M);
    return v[i - 1];
  }
  const T& operator()(int i) const { return const_cast<Array&>(*this)(i); }
  T& operator[](std::size_t i) { return v[i]; }
  const T& operator[](std::size_t i) const { return v[i]; }
};

// Records whose size is not a multiple of 8 must not be padded at the end.
#pragma pack(push, 4)

struct Atmos {
  Array<double, kLayers> t;                   // byte 0: temperature, K
  double unused0[75];
  Array<double, kLayers> ne;                  // 1200: electron density, cm^-3
  double unused1[375];
  Array<double, kLayers> nh;                  // 4800: hydrogen density, cm^-3
  Array<double, kLayers> vturb;               // 5400: microturbulence, cm/s
  double unused2[150];
  Array<double, kLayers> nvdw;                // 7200: van der Waals perturbers, cm^-3
  double unused3[75];
  Array<double, kElements> abnum;             // 8400: abundance by number relative to H
  std::uint8_t unused4[40];
  std::int32_t iprint;                        // 9200
  std::uint8_t unused5[12];
  std::int32_t iplot;                         // 9216
  std::uint8_t unused6[52];
  std::int32_t nlayer;                        // 9272
  std::uint8_t unused7[24];
  std::int32_t iunit;                         // 9300
  std::uint8_t unused8[12];
  std::int32_t jref;                          // 9316
  std::uint8_t unused9[4];
  std::int32_t ispec;                         // 9324
};

struct Strong {
  Array<double, kStrongLines> gf;             // byte 0: linear gf
  Array<double, kStrongLines> wave;           // 160
  Array<double, kStrongLines> code;           // 320
  Array<double, kStrongLines, 2> ep;          // 480: (line, 1 lower | 2 upper)
  Array<double, kStrongLines, 3> ip;          // 800: (line, stage) or (line, 1 D0 | 2 mu)
  Array<double, kStrongLines> amass;          // 1280
  Array<double, kStrongLines> ionst;          // 1440
  Array<double, kStrongLines, kLayers> adamp; // 1600: (line, layer)
  Array<double, kStrongLines, kLayers> kappa0;  // 13600: (line, layer)
  Array<double, kStrongLines> c6;             // 25600
  Array<double, kStrongLines, kLayers> vdop;  // 25760: (line, layer)
  std::uint8_t unused0[480];
  std::int32_t nstrong;                       // 38240
};

struct Linex {
  std::uint8_t unused0[600000];
  Array<double, kLines, kLayers> linetab;     // 600000: (line, layer)
  std::uint8_t unused1[60000];
  Array<double, kLines> lineref;              // 960000
  std::uint8_t unused2[2400];
  Array<double, kElements, kStages, kLayers> upart;  // 966400: (element, stage, layer)
  std::uint8_t unused3[50920];
};

struct Mol {
  std::uint8_t unused0[720];
  Array<std::int32_t, kMolecularAtoms> molat;  // 720
  Array<double, kMolecularAtoms, kLayers> molden;  // 760: (atom, layer)
  std::uint8_t unused1[1920];
  std::int32_t nmolat;                        // 8680
  std::uint8_t unused2[12];
};

struct Iso {
  Array<double, kIsotopes> isocode;           // byte 0
  Array<double, kIsotopes, kRatioSets> isorat;  // 160: (code, set)
  std::int32_t niso;                          // 960
  std::uint8_t unused0[4];
  std::int32_t iset;                          // 968
};

struct Dummy {
  Array<double, kLayers> absden;              // byte 0
  std::uint8_t unused0[80600];
};

// Records of the engine that no linked routine looks into; only their sizes are fixed.
struct Quants { std::uint8_t bytes[12164]; };
struct Clinex { std::uint8_t bytes[2500]; };
struct Cstrong { std::uint8_t bytes[100]; };
struct Latmos { std::uint8_t bytes[4]; };
struct Lpstuff { std::uint8_t bytes[4]; };

#pragma pack(pop)

// Every listed position, then the size of every listed member and record.
static_assert(sizeof(Atmos) == 9328);
static_assert(offsetof(Atmos, t) == 0 && offsetof(Atmos, ne) == 1200 && offsetof(Atmos, nh) == 4800 && offsetof(Atmos, vturb) == 5400);
static_assert(offsetof(Atmos, nvdw) == 7200 && offsetof(Atmos, abnum) == 8400);
static_assert(offsetof(Atmos, iprint) == 9200 && offsetof(Atmos, iplot) == 9216 && offsetof(Atmos, nlayer) == 9272);
static_assert(offsetof(Atmos, iunit) == 9300 && offsetof(Atmos, jref) == 9316 && offsetof(Atmos, ispec) == 9324);
static_assert(sizeof(Strong) == 38244);
static_assert(offsetof(Strong, gf) == 0 && offsetof(Strong, wave) == 160 && offsetof(Strong, code) == 320 && offsetof(Strong, ep) == 480);
static_assert(offsetof(Strong, ip) == 800 && offsetof(Strong, amass) == 1280 && offsetof(Strong, ionst) == 1440);
static_assert(offsetof(Strong, adamp) == 1600 && offsetof(Strong, kappa0) == 13600 && offsetof(Strong, c6) == 25600);
static_assert(offsetof(Strong, vdop) == 25760 && offsetof(Strong, nstrong) == 38240);
static_assert(sizeof(Linex) == 1245320);
static_assert(offsetof(Linex, linetab) == 600000 && offsetof(Linex, lineref) == 960000 &&
              offsetof(Linex, upart) == 966400);
static_assert(sizeof(Mol) == 8696 && offsetof(Mol, molat) == 720 && offsetof(Mol, molden) == 760 &&
              offsetof(Mol, nmolat) == 8680);
static_assert(sizeof(Iso) == 972 && offsetof(Iso, isocode) == 0 && offsetof(Iso, isorat) == 160 && offsetof(Iso, niso) == 960 &&
              offsetof(Iso, iset) == 968);
static_assert(sizeof(Dummy) == 81200 && offsetof(Dummy, absden) == 0);
static_assert(sizeof(Atmos::t) == 8 * 75 && sizeof(Atmos::ne) == 8 * 75 && sizeof(Atmos::nh) == 8 * 75 &&
              sizeof(Atmos::vturb) == 8 * 75 && sizeof(Atmos::nvdw) == 8 * 75 && sizeof(Atmos::abnum) == 8 * 95);
static_assert(sizeof(Atmos::iprint) == 4 && sizeof(Atmos::iplot) == 4 && sizeof(Atmos::nlayer) == 4 &&
              sizeof(Atmos::iunit) == 4 && sizeof(Atmos::jref) == 4 && sizeof(Atmos::ispec) == 4);
static_assert(sizeof(Strong::gf) == 8 * 20 && sizeof(Strong::wave) == 8 * 20 && sizeof(Strong::code) == 8 * 20 &&
              sizeof(Strong::ep) == 8 * 20 * 2 && sizeof(Strong::ip) == 8 * 20 * 3 && sizeof(Strong::amass) == 8 * 20 &&
              sizeof(Strong::ionst) == 8 * 20 && sizeof(Strong::c6) == 8 * 20 && sizeof(Strong::nstrong) == 4);
static_assert(sizeof(Strong::adamp) == 8 * 20 * 75 && sizeof(Strong::kappa0) == 8 * 20 * 75 &&
              sizeof(Strong::vdop) == 8 * 20 * 75);
static_assert(sizeof(Linex::linetab) == 8 * 500 * 75 && sizeof(Linex::lineref) == 8 * 500 &&
              sizeof(Linex::upart) == 8 * 95 * 4 * 75);
static_assert(sizeof(Mol::molat) == 4 * 10 && sizeof(Mol::molden) == 8 * 10 * 75 && sizeof(Mol::nmolat) == 4);
static_assert(sizeof(Iso::isocode) == 8 * 20 && sizeof(Iso::isorat) == 8 * 20 * 5 && sizeof(Iso::niso) == 4 &&
              sizeof(Iso::iset) == 4);
static_assert(sizeof(Dummy::absden) == 8 * 75);
static_assert(sizeof(Quants) == 12164 && sizeof(Clinex) == 2500 && sizeof(Cstrong) == 100 && sizeof(Latmos) == 4 &&
              sizeof(Lpstuff) == 4);

}  // namespace lte::blocks

// The records themselves, bound by their names.
extern "C" {
extern lte::blocks::Atmos atmos;
extern lte::blocks::Strong strong;
extern lte::blocks::Linex linex;
extern lte::blocks::Mol mol;
extern lte::blocks::Iso iso;
extern lte::blocks::Dummy dummy;
extern lte::blocks::Quants quants;
extern lte::blocks::Clinex clinex;
extern lte::blocks::Cstrong cstrong;
extern lte::blocks::Latmos latmos;
extern lte::blocks::Lpstuff lpstuff;
}
