#include "enginelink/specview.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "common/recio.hpp"
#include "findtic.hpp"
#include "lte_blocks.hpp"
#include "lte_plot_blocks.hpp"
#include "sm.hpp"

namespace {

using namespace lte::blocks;

constexpr int kColourLength = 7;
constexpr int kLabelLength = kTextLength;

// The plotting library's colour names, blank-padded to 7 characters.
constexpr const char* kColour[8] = {"white  ", "red    ", "blue   ", "yellow ",
                                    "green  ", "cyan   ", "magenta", "black  "};
constexpr const char* kWhite = kColour[0];
constexpr const char* kBlack = kColour[7];

constexpr int kMarkerLimit = 999;  // observed spectra of more points are drawn as a line
constexpr double kFilledSquare = 43.0;

// How the synthetic spectra are told apart.
struct Style {
  const char* ink;
  bool black_ink;   // kind h or f: black, line types
  bool coloured;    // other kinds on the screen device: colours, solid lines
};

void synthesis_style(const Style& style, int k) {
  const int solid = 0;
  const int by_type = k - 1;
  if (style.black_ink) {
    sm_ctype(kBlack, kColourLength);
    sm_ltype(by_type);
  } else if (style.coloured) {
    sm_ctype(kColour[k], kColourLength);
    sm_ltype(solid);
  } else {
    sm_ctype(kWhite, kColourLength);
    sm_ltype(by_type);
  }
}

void set_plabel(std::string_view text) {
  std::memset(chars.plabel, ' ', kLabelLength);
  std::memcpy(chars.plabel, text.data(), std::min<std::size_t>(text.size(), kLabelLength));
}

// The flux panel's user coordinates, the x axis increasing to the right.
void flux_panel_limits() {
  if (pstuff.xstart < pstuff.xend)
    sm_limits(pstuff.xstart, pstuff.xend, pstuff.ybot, pstuff.ytop);
  else
    sm_limits(pstuff.xend, pstuff.xstart, pstuff.ybot, pstuff.ytop);
}

bool screen_device() {
  static const std::string x11 = "x11" + std::string(kDeviceLength - 3, ' ');
  static const std::string X11 = "X11" + std::string(kDeviceLength - 3, ' ');
  const std::string_view device(pstuff.device, kDeviceLength);
  return device == x11 || device == X11;
}

// The O-C panel: residuals of every synthesis at the observed points that the synthetic
// range covers, their sigmas, and the panel set up from the first synthesis's spread.
void oc_panel(const Style& style, int nsyn) {
  const int n = pstuff.npsyn;
  const int lobs1 = pstuff.lobs1;
  const int lobs2 = pstuff.lobs2;

  // i1: the synthetic point at or before the first observed point used; o1..o2: the
  // observed points inside the synthetic range. Each search ends at the latest on the
  // point that made the ranges overlap.
  int i1 = 1;
  int o1 = lobs1;
  if (syndat.xsyn(1) <= pstuff.xobs(lobs1)) {
    int k = 2;
    while (k < n && !(syndat.xsyn(k) > pstuff.xobs(lobs1))) ++k;
    i1 = k - 1;
  } else {
    while (o1 < lobs2 && !(pstuff.xobs(o1) >= syndat.xsyn(1))) ++o1;
  }
  int o2 = lobs2;
  if (!(syndat.xsyn(n) >= pstuff.xobs(lobs2))) {
    int m = o1;
    while (m < lobs2 && !(pstuff.xobs(m) > syndat.xsyn(n))) ++m;
    o2 = m - 1;
  }
  const int points = o2 - o1 + 1;

  static const rio::Layout sigma_layout("('sigma =',F6.3)");
  const double s = pstuff.xend - pstuff.xstart;
  double dev = 0.0;
  for (int j = 1; j <= nsyn; ++j) {
    // The walk only moves forward; it never passes the last synthetic point, which
    // increasing abscissae do not need and others must not read beyond.
    int m = i1;
    for (int o = o1; o <= o2; ++o) {
      while (m + 1 < n && syndat.xsyn(m + 1) < pstuff.xobs(o)) ++m;
      const double computed =
          syndat.ysyn(m, j) + (syndat.ysyn(m + 1, j) - syndat.ysyn(m, j)) * (pstuff.xobs(o) - syndat.xsyn(m)) / (syndat.xsyn(m + 1) - syndat.xsyn(m));
      syndat.resid(o) = pstuff.yobs(o) - computed;
    }
    double sum = 0.0;
    for (int o = o1; o <= o2; ++o) sum += syndat.resid(o) * syndat.resid(o);
    const double sigma = std::sqrt(sum / (o2 - o1 - 1));

    if (j == 1) {
      double high = -1000.0;
      double low = 1000.0;
      for (int o = o1; o <= o2; ++o) {
        if (syndat.resid(o) > high) high = syndat.resid(o);
        if (syndat.resid(o) < low) low = syndat.resid(o);
      }
      dev = (high - low) * 1.5 / 2.0;
      if (dev < 0.05) dev = 0.05;
      if (dev > 0.3) dev = 0.3;
      pstuff.ocdev = dev;
      const double bottom = -dev;
      sm_limits(pstuff.xstart, pstuff.xend, bottom, dev);
      findtic(bottom, dev, pstuff.ymajor, pstuff.yminor);
      sm_ticksize(pstuff.xminor, pstuff.xmajor, pstuff.yminor, pstuff.ymajor);
      sm_expand(1.2);
      sm_lweight(1.8);
      sm_ctype(style.ink, kColourLength);
      sm_window(1, 2, 1, 2, 1, 2);
      sm_box(0, 2, 0, 0);
      set_plabel("Obs - Comp");
      sm_ylabel(chars.plabel, kLabelLength);
      const double zero = 0.0;
      sm_relocate(pstuff.xstart, zero);
      sm_draw(pstuff.xend, zero);
      sm_expand(0.9);
    }

    synthesis_style(style, j);
    sm_conn(&pstuff.xobs(o1), &syndat.resid(o1), points);

    // Fewer than three points leave no degrees of freedom for a sigma.
    std::string label = rio::blanks(kLabelLength);
    if (points >= 3)
      rio::write_internal(label, 1, kLabelLength, sigma_layout, sigma);
    else
      label.replace(0, 13, "sigma =******");
    set_plabel(label);
    const double y = -dev + (0.1 + 0.06 * j) * 2.0 * dev;
    sm_relocate(pstuff.xend - 0.24 * s, y);
    sm_draw(pstuff.xend - 0.215 * s, y);
    sm_relocate(pstuff.xend - 0.2 * s, y);
    sm_label(chars.plabel, kLabelLength);
  }
}

}  // namespace

extern "C" void specview(const char* kind, const int& kind_length, const char* panel, const int& panel_length) {
  Style style{};
  style.black_ink = kind_length >= 1 && (kind[0] == 'h' || kind[0] == 'f');
  style.coloured = !style.black_ink && screen_device();
  style.ink = style.black_ink ? kBlack : kWhite;
  const bool whole_surface = panel_length >= 1 && panel[0] == 'n';

  // The records hold room for 5 syntheses and 25000 points: counts outside that leave out
  // what would be read beyond them. An empty observed range (lobs1 = lobs2 + 1) is drawn
  // with no points; one that ends further before its start passes no negative count. The
  // overlap test reads the observed range's two ends, which must both be points.
  const int nsyn = std::clamp(pstuff.nsyn, 0, kSyntheses);
  const bool synthetic_ok = pstuff.npsyn >= 2 && pstuff.npsyn <= kSpectrumPoints;
  const bool observed_ok =
      pstuff.lobs1 >= 1 && pstuff.lobs2 <= kSpectrumPoints && pstuff.lobs1 <= pstuff.lobs2 + 1;
  const bool observed_ends_readable = observed_ok && pstuff.lobs2 >= 1 && pstuff.lobs1 <= kSpectrumPoints;
  const bool observed = atmos.iplot == 2;

  // Flux panel.
  flux_panel_limits();
  const char* xlabel = pstuff.xstart < pstuff.xend ? "Wavelength" : "Wavenumber";
  findtic(pstuff.xstart, pstuff.xend, pstuff.xmajor, pstuff.xminor);
  findtic(pstuff.ybot, pstuff.ytop, pstuff.ymajor, pstuff.yminor);
  sm_ticksize(pstuff.xminor, pstuff.xmajor, pstuff.yminor, pstuff.ymajor);
  sm_expand(1.2);
  sm_lweight(1.8);
  sm_ctype(style.ink, kColourLength);
  if (whole_surface)
    sm_window(1, 1, 1, 1, 1, 1);
  else
    sm_window(1, 2, 1, 1, 1, 1);
  sm_box(1, 2, 0, 0);
  set_plabel(xlabel);
  sm_xlabel(chars.plabel, kLabelLength);
  set_plabel("Rel  Flux");
  sm_ylabel(chars.plabel, kLabelLength);
  sm_expand(0.9);
  sm_lweight(1.4);

  const double d = std::fabs(pstuff.xend - pstuff.xstart);
  const double left = std::min(pstuff.xstart, pstuff.xend);
  const double h = pstuff.ytop - pstuff.ybot;
  for (int k = 1; k <= nsyn; ++k) {
    synthesis_style(style, k);
    if (synthetic_ok) sm_conn(&syndat.xsyn(1), &syndat.ysyn(1, k), pstuff.npsyn);
    const double y = pstuff.ybot + (0.08 + 0.04 * k) * h;
    sm_relocate(left + 0.045 * d, y);
    sm_draw(left + 0.005 * d, y);
    sm_relocate(left + 0.05 * d, y);
    sm_label(legend(k), kLabelLength);
  }
  sm_ctype(style.ink, kColourLength);
  sm_ltype(0);

  if (observed) {
    sm_lweight(2.2);
    if (observed_ok) {
      const int n = pstuff.lobs2 - pstuff.lobs1 + 1;
      // Addresses, not elements: an empty range may start just past the last point.
      const double* x = pstuff.xobs.v + (pstuff.lobs1 - 1);
      const double* y = pstuff.yobs.v + (pstuff.lobs1 - 1);
      if (n <= kMarkerLimit) {
        const int one = 1;
        sm_ptype(&kFilledSquare, one);
        sm_points(x, y, n);
      } else {
        sm_conn(x, y, n);
      }
    }
    sm_lweight(1.0);
    sm_relocate(left + 0.05 * d, pstuff.ybot + 0.08 * h);
    sm_label(chars.obscap, kLabelLength);
  }
  sm_relocate(left + 0.05 * d, pstuff.ybot + 0.04 * h);
  sm_label(chars.caption, kLabelLength);

  if (whole_surface || !observed || !observed_ends_readable || !synthetic_ok) return;
  if (!(syndat.xsyn(pstuff.npsyn) > pstuff.xobs(pstuff.lobs1) && syndat.xsyn(1) <= pstuff.xobs(pstuff.lobs2))) return;
  oc_panel(style, nsyn);
  flux_panel_limits();
}
