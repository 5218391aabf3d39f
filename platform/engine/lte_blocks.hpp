#pragma once

// The engine's shared records that routines linked into the engine read and write by
// name. Their byte layouts are fixed by the engine interface: little-endian, doubles of 8
// and 32-bit integers of 4 bytes, arrays with the first index varying fastest (so a
// Fortran-style array (M, N) appears here as [N][M]). Bytes that no linked routine uses
// are kept as padding. The engine defines the records (lte_blocks.cpp); for every run it
// fills `atmos`, strong line 1 and the line's row of `linetab`, and empties `mol` and
// `iso` (lte_strong_line.cpp); the rest is zero until a caller uses it.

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

// Records whose size is not a multiple of 8 must not be padded at the end.
#pragma pack(push, 4)

struct Atmos {
  double t[kLayers];                          // byte 0: temperature, K
  double unused0[75];
  double ne[kLayers];                         // 1200: electron density, cm^-3
  double unused1[375];
  double nh[kLayers];                         // 4800: hydrogen density, cm^-3
  double vturb[kLayers];                      // 5400: microturbulence, cm/s
  double unused2[150];
  double nvdw[kLayers];                       // 7200: van der Waals perturbers, cm^-3
  double unused3[75];
  double abnum[kElements];                    // 8400: abundance by number relative to H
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
  double gf[kStrongLines];                    // byte 0
  double wave[kStrongLines];                  // 160
  double code[kStrongLines];                  // 320
  double ep[2][kStrongLines];                 // 480: (line, 1 lower | 2 upper)
  double ip[3][kStrongLines];                 // 800
  double amass[kStrongLines];                 // 1280
  double ionst[kStrongLines];                 // 1440
  double adamp[kLayers][kStrongLines];        // 1600: (line, layer)
  double kappa0[kLayers][kStrongLines];       // 13600
  double c6[kStrongLines];                    // 25600
  double vdop[kLayers][kStrongLines];         // 25760
  std::uint8_t unused0[480];
  std::int32_t nstrong;                       // 38240
};

struct Linex {
  std::uint8_t unused0[600000];
  double linetab[kLayers][kLines];            // 600000: (line, layer)
  std::uint8_t unused1[60000];
  double lineref[kLines];                     // 960000
  std::uint8_t unused2[2400];
  double upart[kLayers][kStages][kElements];  // 966400: (element, stage, layer)
  std::uint8_t unused3[50920];
};

struct Mol {
  std::uint8_t unused0[720];
  std::int32_t molat[kMolecularAtoms];        // 720
  double molden[kLayers][kMolecularAtoms];    // 760: (atom, layer)
  std::uint8_t unused1[1920];
  std::int32_t nmolat;                        // 8680
  std::uint8_t unused2[12];
};

struct Iso {
  double isocode[kIsotopes];                  // byte 0
  double isorat[kRatioSets][kIsotopes];       // 160: (code, set)
  std::int32_t niso;                          // 960
  std::uint8_t unused0[4];
  std::int32_t iset;                          // 968
};

struct Dummy {
  double absden[kLayers];                     // byte 0
  std::uint8_t unused0[80600];
};

// Records of the engine that no linked routine looks into; only their sizes are fixed.
struct Quants { std::uint8_t bytes[12164]; };
struct Clinex { std::uint8_t bytes[2500]; };
struct Cstrong { std::uint8_t bytes[100]; };
struct Latmos { std::uint8_t bytes[4]; };
struct Lpstuff { std::uint8_t bytes[4]; };

#pragma pack(pop)

static_assert(sizeof(Atmos) == 9328);
static_assert(offsetof(Atmos, ne) == 1200 && offsetof(Atmos, nh) == 4800 && offsetof(Atmos, vturb) == 5400);
static_assert(offsetof(Atmos, nvdw) == 7200 && offsetof(Atmos, abnum) == 8400);
static_assert(offsetof(Atmos, iprint) == 9200 && offsetof(Atmos, iplot) == 9216 && offsetof(Atmos, nlayer) == 9272);
static_assert(offsetof(Atmos, iunit) == 9300 && offsetof(Atmos, jref) == 9316 && offsetof(Atmos, ispec) == 9324);
static_assert(sizeof(Strong) == 38244);
static_assert(offsetof(Strong, wave) == 160 && offsetof(Strong, code) == 320 && offsetof(Strong, ep) == 480);
static_assert(offsetof(Strong, ip) == 800 && offsetof(Strong, amass) == 1280 && offsetof(Strong, ionst) == 1440);
static_assert(offsetof(Strong, adamp) == 1600 && offsetof(Strong, kappa0) == 13600 && offsetof(Strong, c6) == 25600);
static_assert(offsetof(Strong, vdop) == 25760 && offsetof(Strong, nstrong) == 38240);
static_assert(sizeof(Linex) == 1245320);
static_assert(offsetof(Linex, linetab) == 600000 && offsetof(Linex, lineref) == 960000 &&
              offsetof(Linex, upart) == 966400);
static_assert(sizeof(Mol) == 8696 && offsetof(Mol, molat) == 720 && offsetof(Mol, molden) == 760 &&
              offsetof(Mol, nmolat) == 8680);
static_assert(sizeof(Iso) == 972 && offsetof(Iso, isorat) == 160 && offsetof(Iso, niso) == 960 &&
              offsetof(Iso, iset) == 968);
static_assert(sizeof(Dummy) == 81200);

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
