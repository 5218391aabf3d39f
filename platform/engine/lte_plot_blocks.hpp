#pragma once

// The engine's shared records of the spectrum plot, which the plot routine linked into the
// engine reads and writes by name: plot state and observed spectrum (`pstuff`), synthetic
// spectra and residuals (`syndat`), texts (`chars`) and `newfact`. Conventions as in
// lte_blocks.hpp: little-endian, doubles of 8 and 32-bit integers of 4 bytes, arrays with
// the first index varying fastest, unused bytes kept as padding, array members with the 1-based accessors of lte_blocks.hpp. `pstuff` and `chars` have
// sizes that are not a multiple of 8, so they are packed; the records are defined 8-byte
// aligned (lte_plot_blocks.cpp) and every real member lies at a multiple of 8, so
// references to members are aligned.

#include <cstddef>
#include <cstdint>

#include "lte_blocks.hpp"

namespace lte::blocks {

inline constexpr int kSpectrumPoints = 25000;
inline constexpr int kSyntheses = 5;
inline constexpr int kTextLength = 80;
inline constexpr int kDeviceLength = 40;

#pragma pack(push, 1)

struct Pstuff {
  std::uint8_t unused0[24112];
  double xstart;                  // 24112: first abscissa of the plotted range
  double xend;                    // 24120: last abscissa
  double ybot;                    // 24128: bottom of the flux axis
  double ytop;                    // 24136: top of the flux axis
  double xmajor;                  // 24144: tick intervals
  double ymajor;                  // 24152
  double xminor;                  // 24160
  double yminor;                  // 24168
  double ocdev;                   // 24176: half-height of the O-C panel
  std::uint8_t unused1[32];
  Array<double, kSpectrumPoints> xobs;  // 24216: observed abscissae, increasing
  Array<double, kSpectrumPoints> yobs;  // 224216: observed fluxes
  std::uint8_t unused2[4];
  std::int32_t npsyn;             // 424220: points of every synthetic spectrum
  std::int32_t nsyn;              // 424224: synthetic spectra, 0 to 5
  std::int32_t lobs1;             // 424228: first observed point in the range
  std::int32_t lobs2;             // 424232: last observed point in the range
  std::uint8_t unused3[13];
  char device[kDeviceLength];     // 424249: plotting device, blank-padded
};

struct Chars {
  char caption[kTextLength];      // byte 0
  char obscap[kTextLength];       // 80: caption of the observed spectrum
  char plabel[kTextLength];       // 160: scratch text of the axis and sigma labels
  std::uint8_t unused0[360];
  char legend[kSyntheses][kTextLength];  // 600: legend of each synthetic spectrum
  std::uint8_t unused1[7];
};

#pragma pack(pop)

struct Syndat {
  Array<double, kSpectrumPoints, kSyntheses> ysyn;  // byte 0: (point, synthesis)
  Array<double, kSpectrumPoints> xsyn;       // 1000000: common abscissae, increasing
  Array<double, kSpectrumPoints> resid;      // 1200000: observed minus computed
  std::uint8_t unused0[400000];
};

// Nothing in it is used by the plot; only its size is fixed.
struct Newfact { std::uint8_t bytes[4412]; };

static_assert(sizeof(Pstuff) == 424289);
static_assert(offsetof(Pstuff, xstart) == 24112 && offsetof(Pstuff, xend) == 24120 &&
              offsetof(Pstuff, ybot) == 24128 && offsetof(Pstuff, ytop) == 24136);
static_assert(offsetof(Pstuff, xmajor) == 24144 && offsetof(Pstuff, ymajor) == 24152 &&
              offsetof(Pstuff, xminor) == 24160 && offsetof(Pstuff, yminor) == 24168 &&
              offsetof(Pstuff, ocdev) == 24176);
static_assert(offsetof(Pstuff, xobs) == 24216 && offsetof(Pstuff, yobs) == 224216);
static_assert(offsetof(Pstuff, npsyn) == 424220 && offsetof(Pstuff, nsyn) == 424224 &&
              offsetof(Pstuff, lobs1) == 424228 && offsetof(Pstuff, lobs2) == 424232 &&
              offsetof(Pstuff, device) == 424249);
static_assert(sizeof(Syndat) == 1800000);
static_assert(offsetof(Syndat, xsyn) == 1000000 && offsetof(Syndat, resid) == 1200000);
static_assert(sizeof(Chars) == 1007);
static_assert(offsetof(Chars, obscap) == 80 && offsetof(Chars, plabel) == 160 && offsetof(Chars, legend) == 600);
static_assert(sizeof(Newfact) == 4412);

}  // namespace lte::blocks

// The records themselves, bound by their names.
extern "C" {
extern lte::blocks::Pstuff pstuff;
extern lte::blocks::Syndat syndat;
extern lte::blocks::Chars chars;
extern lte::blocks::Newfact newfact;
}

namespace lte::blocks {

// The legend of synthetic spectrum k, 1-based like the other members.
inline char* legend(int k) { return chars.legend[k - 1]; }

}  // namespace lte::blocks
