/*
 * Builds plot scenarios and works out, independently of the plotting routine, the sequence of plot
 * calls each one should give. A scenario from cases goes two ways: load copies it into the
 * engine's global records, while expected replays the plot's steps on the scenario itself. The two
 * must read defaults and counts alike, which is why both go through the same small helpers. Tick
 * spacing is the exception to the independence, as it comes from the engine's own findtic.
 */
#include "specview_cases.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "findtic.hpp"
#include "lte_blocks.hpp"
#include "lte_plot_blocks.hpp"

namespace specviewtest {

namespace {

using smplot::Call;

// Fills a fixed-width character field the way the records hold text: blank-padded, with no
// terminating zero, and cut off at the width when the text is longer.
void put_text(char* field, std::size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Numbers the legends in steps of 0.2 and keeps four characters: k = 1 gives "7.20" after the stem
// and k = 5 gives "8.00".
std::string legend_text(const Scenario& s, int k) { return s.legend_stem + std::to_string(7.0 + 0.2 * k).substr(0, 4); }

// These three resolve kDefault to the full extent of the scenario's data. Other values pass
// unchecked, so that a case can ask for a range outside the records.
int lobs1_of(const Scenario& s) { return s.lobs1 == kDefault ? 1 : s.lobs1; }
int lobs2_of(const Scenario& s) { return s.lobs2 == kDefault ? static_cast<int>(s.xobs.size()) : s.lobs2; }
int npsyn_of(const Scenario& s) { return s.npsyn == kDefault ? static_cast<int>(s.xsyn.size()) : s.npsyn; }

// ---- data of the cases ------------------------------------------------------------------

// Synthetic spectra on 5000 .. 5010 A, one point per A: synthesis j flat at 1 - j/16.
Scenario flat_syntheses(int count) {
  Scenario s;
  s.nsyn = count;
  for (int i = 0; i <= 10; ++i) s.xsyn.push_back(5000.0 + i);
  // At most five spectra are made, though nsyn keeps the count asked for.
  for (int j = 1; j <= std::min(count, 5); ++j) s.ysyn.emplace_back(s.xsyn.size(), 1.0 - j / 16.0);
  return s;
}

// n observed points from `first` in steps of `step`, scattering alternately `spread` above
// and below the first synthesis.
void observe(Scenario& s, int n, double first, double step, double spread) {
  // Without a synthesis the level falls back to 0.9375, which is what the first flat synthesis
  // would have: 1 - 1/16.
  const double level = s.ysyn.empty() ? 0.9375 : s.ysyn[0][0];
  for (int o = 0; o < n; ++o) {
    s.xobs.push_back(first + step * o);
    s.yobs.push_back(level + (o % 2 == 0 ? spread : -spread));
  }
}

// The residual example: 12 points scattering by 0.02 about the first synthesis, so
// sigma = sqrt(12 x 0.02^2 / 10) = 0.0219 and its half-height clamps to 0.05.
Scenario residual_example(int count = 3) {
  Scenario s = flat_syntheses(count);
  observe(s, 12, 5000.5, 0.75, 0.02);
  return s;
}

}  // namespace

// Clears the three plot records before filling them, so nothing of an earlier scenario remains and
// points beyond the given ones read as zero. The scenario's kind and panel have no place in the
// records and are not stored here.
void load(const Scenario& s) {
  std::memset(&pstuff, 0, sizeof pstuff);
  std::memset(&syndat, 0, sizeof syndat);
  std::memset(&chars, 0, sizeof chars);
  atmos.iplot = s.iplot;
  pstuff.xstart = s.xstart;
  pstuff.xend = s.xend;
  pstuff.ybot = s.ybot;
  pstuff.ytop = s.ytop;
  pstuff.nsyn = s.nsyn;
  pstuff.npsyn = npsyn_of(s);
  pstuff.lobs1 = lobs1_of(s);
  pstuff.lobs2 = lobs2_of(s);
  put_text(pstuff.device, sizeof pstuff.device, s.device);
  for (std::size_t i = 0; i < s.xsyn.size(); ++i) syndat.xsyn[i] = s.xsyn[i];
  for (std::size_t j = 0; j < s.ysyn.size(); ++j)
    for (std::size_t i = 0; i < s.ysyn[j].size(); ++i) syndat.ysyn[j][i] = s.ysyn[j][i];
  for (std::size_t o = 0; o < s.xobs.size(); ++o) {
    pstuff.xobs[o] = s.xobs[o];
    pstuff.yobs[o] = s.yobs[o];
  }
  put_text(chars.caption, sizeof chars.caption, s.caption);
  put_text(chars.obscap, sizeof chars.obscap, s.obscap);
  put_text(chars.plabel, sizeof chars.plabel, "");
  for (int k = 1; k <= 5; ++k) put_text(chars.legend[k - 1], sizeof chars.legend[k - 1], legend_text(s, k));
}

// The steps of the plot, one by one, on the scenario's own copy of the data.
Expected expected(const Scenario& s) {
  Expected e;
  auto add = [&](const char* name, std::vector<int> ints, std::vector<double> reals,
                 std::vector<std::string> texts = {}, std::vector<std::vector<double>> arrays = {}) {
    e.calls.push_back(Call{name, std::move(ints), std::move(reals), std::move(texts), std::move(arrays)});
  };
  // Only the first letter of the kind counts: h or f means black ink, whatever the device.
  const bool black = !s.kind.empty() && (s.kind[0] == 'h' || s.kind[0] == 'f');
  const std::string ink = black ? "black" : "white";
  const bool screen = s.device == "x11" || s.device == "X11";
  // Clamped to the five spectra the records hold, so nsyn 7 draws five and nsyn -2 draws none.
  const int nsyn = std::clamp(s.nsyn, 0, 5);
  const int npsyn = npsyn_of(s);
  const int lobs1 = lobs1_of(s);
  const int lobs2 = lobs2_of(s);
  // The steps below are left out only where they would read outside the records: a
  // synthetic spectrum of fewer than 2 or more than 25000 points, observed points before
  // the first or after the last. An empty observed range (lobs1 = lobs2 + 1) is drawn with
  // no points; a range that ends further before its start passes no negative count.
  const bool synthetic_ok = npsyn >= 2 && npsyn <= 25000;
  const bool observed_ok = lobs1 >= 1 && lobs2 <= 25000 && lobs1 <= lobs2 + 1;
  const bool observed_ends_readable = observed_ok && lobs2 >= 1 && lobs1 <= 25000;
  // Zero past the given points, matching the records as load clears them.
  auto x_syn = [&](int i) { return i <= static_cast<int>(s.xsyn.size()) ? s.xsyn[i - 1] : 0.0; };
  auto y_syn = [&](int i, int j) { return s.ysyn[j - 1][i - 1]; };
  auto x_obs = [&](int o) { return s.xobs[o - 1]; };
  auto y_obs = [&](int o) { return s.yobs[o - 1]; };

  // 1. The flux panel's limits, the x axis increasing.
  auto flux_limits = [&] {
    if (s.xstart < s.xend)
      add("sm_limits", {}, {s.xstart, s.xend, s.ybot, s.ytop});
    else
      add("sm_limits", {}, {s.xend, s.xstart, s.ybot, s.ytop});
  };
  flux_limits();
  // 2. Ticks by the engine's findtic.
  double xmajor, xminor, ymajor, yminor;
  // The x spacing found here is used again for the residual panel; the y spacing is computed anew
  // there.
  findtic(s.xstart, s.xend, xmajor, xminor);
  findtic(s.ybot, s.ytop, ymajor, yminor);
  add("sm_ticksize", {}, {xminor, xmajor, yminor, ymajor});
  // 3-7.
  add("sm_expand", {}, {1.2});
  add("sm_lweight", {}, {1.8});
  add("sm_ctype", {7}, {}, {ink});
  if (!s.panel.empty() && s.panel[0] == 'n')
    add("sm_window", {1, 1, 1, 1, 1, 1}, {});
  else
    add("sm_window", {1, 2, 1, 1, 1, 1}, {});
  add("sm_box", {1, 2, 0, 0}, {});
  add("sm_xlabel", {80}, {}, {s.xstart < s.xend ? "Wavelength" : "Wavenumber"});
  add("sm_ylabel", {80}, {}, {"Rel  Flux"});
  add("sm_expand", {}, {0.9});
  add("sm_lweight", {}, {1.4});
  e.plabel = "Rel  Flux";
  // 8. Synthetic spectra and legends.
  const char* colours[] = {"white", "red", "blue", "yellow", "green", "cyan", "magenta", "black"};
  // Tells synthesis k apart by line type in black or on a file device, and by colour on a screen.
  // As k starts at 1, the first screen colour is red.
  auto style = [&](int k) {
    if (black) {
      add("sm_ctype", {7}, {}, {"black"});
      add("sm_ltype", {k - 1}, {});
    } else if (screen) {
      add("sm_ctype", {7}, {}, {colours[k]});
      add("sm_ltype", {0}, {});
    } else {
      add("sm_ctype", {7}, {}, {"white"});
      add("sm_ltype", {k - 1}, {});
    }
  };
  const double d = std::fabs(s.xend - s.xstart);
  // Text is placed from the smaller x end, so a reversed range still has its legends at the left
  // of the increasing axis.
  const double l = std::min(s.xstart, s.xend);
  const double h = s.ytop - s.ybot;
  for (int k = 1; k <= nsyn; ++k) {
    style(k);
    // Only the curve depends on a usable point count; the legend is drawn either way.
    if (synthetic_ok) {
      std::vector<double> xs(npsyn), ys(npsyn);
      for (int i = 1; i <= npsyn; ++i) {
        xs[i - 1] = x_syn(i);
        ys[i - 1] = y_syn(i, k);
      }
      add("sm_conn", {npsyn}, {}, {}, {xs, ys});
    }
    // Legends stack upwards from 12% of the panel height for k = 1 to 28% for k = 5, leaving 8%
    // for the observed caption and 4% for the main one.
    const double yk = s.ybot + (0.08 + 0.04 * k) * h;
    add("sm_relocate", {}, {l + 0.045 * d, yk});
    add("sm_draw", {}, {l + 0.005 * d, yk});
    add("sm_relocate", {}, {l + 0.05 * d, yk});
    add("sm_label", {80}, {}, {legend_text(s, k)});
  }
  // 9-11.
  add("sm_ctype", {7}, {}, {ink});
  add("sm_ltype", {0}, {});
  if (s.iplot == 2) {
    add("sm_lweight", {}, {2.2});
    if (observed_ok) {
      const int n = lobs2 - lobs1 + 1;
      std::vector<double> xs, ys;
      for (int o = lobs1; o <= lobs2; ++o) {
        xs.push_back(x_obs(o));
        ys.push_back(y_obs(o));
      }
      // Up to 999 points are drawn as markers, and from 1000 on as a connected line.
      if (n <= 999) {
        add("sm_ptype", {1}, {}, {}, {{43.0}});
        add("sm_points", {n}, {}, {}, {xs, ys});
      } else {
        add("sm_conn", {n}, {}, {}, {xs, ys});
      }
    }
    add("sm_lweight", {}, {1.0});
    add("sm_relocate", {}, {l + 0.05 * d, s.ybot + 0.08 * h});
    add("sm_label", {80}, {}, {s.obscap});
  }
  add("sm_relocate", {}, {l + 0.05 * d, s.ybot + 0.04 * h});
  add("sm_label", {80}, {}, {s.caption});

  // From here on a call list may end early. The flux limits are then still in force, so they need
  // no restoring.
  if (!s.panel.empty() && s.panel[0] == 'n') return e;
  if (s.iplot != 2 || !observed_ends_readable || !synthetic_ok) return e;
  // Both spectra must be in ascending order. This test also bounds the searches below: a synthetic
  // point above the first observed one exists, and so does an observed point at or above the first
  // synthetic one.
  if (!(x_syn(npsyn) > x_obs(lobs1) && x_syn(1) <= x_obs(lobs2))) return e;

  // 12. The overlap.
  int i1 = 1, o1 = lobs1, o2 = lobs2;
  if (x_syn(1) <= x_obs(lobs1)) {
    int k = 2;
    while (!(x_syn(k) > x_obs(lobs1))) ++k;
    // The last synthetic point not above the first observed one, which starts the first
    // interpolation segment. With the synthesis starting at 4995 and the first observed point at
    // 5000.5, k stops at 7 (5001) and i1 is 6 (5000).
    i1 = k - 1;
  } else {
    while (!(x_obs(o1) >= x_syn(1))) ++o1;
  }
  // Drops observed points beyond the synthesis. In the partial overlap case, with the synthesis on
  // 5003 to 5007, o1 is 5 (5003.5) and o2 is 9 (5006.5).
  if (!(x_syn(npsyn) >= x_obs(lobs2))) {
    int m = o1;
    while (!(x_obs(m) > x_syn(npsyn))) ++m;
    o2 = m - 1;
  }
  e.o1 = o1;
  // 13. Residuals, sigma and the panel.
  double dev = 0.0;
  // Signed, unlike d, so that the sigma labels lie inside the range near xend for a reversed axis
  // too.
  const double sgn = s.xend - s.xstart;
  for (int j = 1; j <= nsyn; ++j) {
    std::vector<double> resid;
    // The segment index restarts for each synthesis and then only moves forward, which relies on
    // ascending observed points. A point equal to a segment's upper end stays in that segment, so
    // m + 1 never passes npsyn.
    int m = i1;
    for (int o = o1; o <= o2; ++o) {
      while (x_syn(m + 1) < x_obs(o)) ++m;
      const double computed =
          y_syn(m, j) + (y_syn(m + 1, j) - y_syn(m, j)) * (x_obs(o) - x_syn(m)) / (x_syn(m + 1) - x_syn(m));
      resid.push_back(y_obs(o) - computed);
    }
    double sum = 0.0;
    for (const double r : resid) sum += r * r;
    // Divides by the number of points less two. Two points divide by zero and fewer give a
    // negative divisor, so the label below shows the number only from three points on.
    const double sigma = std::sqrt(sum / (o2 - o1 - 1));
    // The panel is set up once, from the residuals of the first synthesis; later syntheses are
    // drawn on the same scale even if their residuals exceed it.
    if (j == 1) {
      double high = -1000.0, low = 1000.0;
      for (const double r : resid) {
        high = std::max(high, r);
        low = std::min(low, r);
      }
      // Three quarters of the residual span, held between 0.05 and 0.3: a span of 0.2 gives 0.15,
      // while 1.0 gives 0.3. With no residuals the starting values give -1500, which clamps to
      // 0.05.
      dev = std::clamp((high - low) * 1.5 / 2.0, 0.05, 0.3);
      e.ocdev = dev;
      // Unlike the flux limits, these keep xstart and xend in the order given.
      add("sm_limits", {}, {s.xstart, s.xend, -dev, dev});
      findtic(-dev, dev, ymajor, yminor);
      add("sm_ticksize", {}, {xminor, xmajor, yminor, ymajor});
      add("sm_expand", {}, {1.2});
      add("sm_lweight", {}, {1.8});
      add("sm_ctype", {7}, {}, {ink});
      add("sm_window", {1, 2, 1, 2, 1, 2}, {});
      add("sm_box", {0, 2, 0, 0}, {});
      add("sm_ylabel", {80}, {}, {"Obs - Comp"});
      add("sm_relocate", {}, {s.xstart, 0.0});
      add("sm_draw", {}, {s.xend, 0.0});
      add("sm_expand", {}, {0.9});
    }
    style(j);
    // The maximum keeps the end from falling before the start when the overlap is empty.
    std::vector<double> xs(s.xobs.begin() + (o1 - 1), s.xobs.begin() + std::max(o2, o1 - 1));
    add("sm_conn", {o2 - o1 + 1}, {}, {}, {xs, resid});
    // F6.3 by hand: three decimals, right-justified in 6 columns.
    char field[32];
    std::snprintf(field, sizeof field, "%6.3f", sigma);
    // The 12-point example has sigma 0.0219 and reads "sigma = 0.022"; six asterisks fill the same
    // width when there are too few points.
    const std::string label = o2 - o1 + 1 >= 3 ? std::string("sigma =") + field : "sigma =******";
    // Labels rise from 16% of the panel height for the first synthesis to 40% for the fifth.
    const double yj = -dev + (0.1 + 0.06 * j) * 2.0 * dev;
    add("sm_relocate", {}, {s.xend - 0.24 * sgn, yj});
    add("sm_draw", {}, {s.xend - 0.215 * sgn, yj});
    add("sm_relocate", {}, {s.xend - 0.2 * sgn, yj});
    add("sm_label", {80}, {}, {label});
    // Overwritten on each pass, so the label and residuals of the last synthesis are what remain.
    e.plabel = label;
    e.resid = resid;
  }
  // 14.
  flux_limits();
  return e;
}

// Within a block one scenario is often changed and added again, so settings carry over to later
// cases unless they are reset. Reordering the additions changes what they cover.
std::vector<Scenario> cases() {
  std::vector<Scenario> all;
  auto add = [&](const std::string& name, Scenario s) {
    s.name = name;
    all.push_back(s);
  };
  // Kinds and devices.
  for (const char* kind : {"h", "f", "other"})
    for (const char* device : {"x11", "X11", "plot.png"}) {
      Scenario s = residual_example(3);
      s.kind = kind;
      s.device = device;
      add(std::string("kind ") + kind + ", device " + device, s);
    }
  {
    Scenario s = residual_example(5);
    s.kind = "hardcopy";
    add("five syntheses", s);
  }
  // Observed spectra of 999 and 1000 points in range.
  for (const int n : {999, 1000}) {
    // The two counts lie on either side of the switch from markers to a connected line; the last
    // point, at 5009.98 or 5009.99, stays inside the synthesis.
    Scenario s = flat_syntheses(2);
    observe(s, n, 5000.0, 0.01, 0.01);
    add(std::to_string(n) + " observed points", s);
  }
  {
    Scenario s = residual_example(2);
    s.lobs1 = 3;
    s.lobs2 = 10;
    add("observed points 3 to 10", s);
  }
  // Wavenumber ranges: stored high to low, and of zero width.
  {
    Scenario s = residual_example(2);
    // Only the plot limits are reversed; the spectra themselves stay in ascending order.
    s.xstart = 5010.0;
    s.xend = 5000.0;
    add("xstart > xend", s);
    s.xstart = s.xend = 5005.0;
    add("xstart = xend", s);
  }
  {
    Scenario s = residual_example(0);
    add("nsyn 0", s);
  }
  // The O-C half-height from the first synthesis's residuals.
  for (const double spread : {0.01, 0.5, 0.1}) {
    Scenario s = flat_syntheses(2);
    observe(s, 12, 5000.5, 0.75, spread);
    add("residuals spanning " + std::to_string(2 * spread), s);
  }
  // A synthetic range inside the observed one, and one beyond it on a slope.
  {
    Scenario s = flat_syntheses(2);
    s.xsyn = {5003.0, 5004.0, 5005.0, 5006.0, 5007.0};
    for (auto& y : s.ysyn) y.resize(5);
    observe(s, 12, 5000.5, 0.75, 0.02);
    add("partial overlap", s);
  }
  {
    Scenario s = flat_syntheses(1);
    s.xsyn.clear();
    s.ysyn.assign(1, {});
    for (int i = 0; i <= 15; ++i) {
      s.xsyn.push_back(4995.0 + i);
      // On a slope a wrong segment or fraction changes the residuals, which flat spectra would
      // hide. They run from -0.156 to -0.445 here, so the half-height is about 0.217 and neither
      // clamp applies.
      s.ysyn[0].push_back(0.5 + 0.03125 * i);
    }
    observe(s, 12, 5000.5, 0.75, 0.015625);
    add("wider synthetic range on a slope", s);
  }
  {
    Scenario s = residual_example(2);
    s.panel = "n";
    add("panel n", s);
    s.panel = "o";
    s.iplot = 1;
    add("iplot 1", s);
  }
  // Counts outside the records' room.
  {
    Scenario s = residual_example(5);
    s.nsyn = 7;
    add("nsyn 7", s);
    s.nsyn = -2;
    add("nsyn -2", s);
  }
  {
    Scenario s = residual_example(2);
    // An unusable observed range removes the markers and the residual panel, but the observed
    // caption is still expected.
    s.lobs1 = 0;
    add("lobs1 0", s);
    s.lobs1 = 1;
    s.lobs2 = 25001;
    add("lobs2 25001", s);
    // An empty observed range inside the synthetic one: no markers, and an O-C panel
    // without residuals at the smallest half-height.
    s.lobs1 = 5;
    s.lobs2 = 4;
    add("lobs1 = lobs2 + 1", s);
    s.lobs1 = 1;
    s.lobs2 = 0;
    add("lobs1 1, lobs2 0", s);
    // Passes as an empty range, but its first point lies past the records, so no residual panel
    // follows.
    s.lobs1 = 25001;
    s.lobs2 = 25000;
    add("lobs1 25001, lobs2 25000", s);
    s.lobs1 = 6;
    s.lobs2 = 4;
    add("lobs1 > lobs2 + 1", s);
    s.lobs1 = kDefault;
    s.lobs2 = kDefault;
    s.npsyn = 1;
    add("npsyn 1", s);
    s.npsyn = 25001;
    add("npsyn 25001", s);
  }
  // Two and three observed points in the overlap.
  for (const int n : {2, 3}) {
    // Two points give asterisks for sigma; three give sqrt(3 x 0.02^2 / 1) = 0.035.
    Scenario s = flat_syntheses(1);
    observe(s, n, 5004.0, 1.0, 0.02);
    add(std::to_string(n) + " points in the overlap", s);
  }
  return all;
}

}  // namespace specviewtest
