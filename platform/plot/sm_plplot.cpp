// The plotting library's routines over PLplot, with the record of every call.

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sm.hpp"
#include "sm_page.hpp"
#include "sm_record.hpp"

namespace {

// ---- the record -------------------------------------------------------------------------

std::vector<smplot::Call> g_calls;

std::string_view trimmed(const char* text, int length) {
  std::string_view s(text, static_cast<std::size_t>(std::max(length, 0)));
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

smplot::Call& record(const char* name) {
  g_calls.push_back(smplot::Call{name, {}, {}, {}, {}});
  return g_calls.back();
}

// Records a call whose one argument is a text; returns the text without trailing blanks.
std::string_view record_text(const char* name, const char* text, int length) {
  const std::string_view trimmed_text = trimmed(text, length);
  smplot::Call& call = record(name);
  call.texts.emplace_back(trimmed_text);
  call.ints.push_back(length);
  return trimmed_text;
}

std::vector<double> copy_of(const double* values, int n) {
  return n > 0 ? std::vector<double>(values, values + n) : std::vector<double>();
}

// ---- the drawing state ---------------------------------------------------------------------

using smplot::kAreaBottom;
using smplot::kAreaLeft;
using smplot::kAreaRight;
using smplot::kAreaTop;
using smplot::kPageHeight;
using smplot::kPageWidth;

// Height of text at size 1 and side of the filled square marker at size 1, mm.
constexpr double kCharHeight = 2.6;
constexpr double kMarkerSide = 1.5;

constexpr double kFilledSquare = 43.0;

struct Colour {
  const char* name;
  int r, g, b;
};
// Index i + 1 of PLplot's colour map 0 holds colour i; index 0 is the background.
constexpr std::array<Colour, 8> kColours = {{{"white", 255, 255, 255},
                                             {"red", 255, 0, 0},
                                             {"blue", 0, 0, 255},
                                             {"yellow", 255, 255, 0},
                                             {"green", 0, 255, 0},
                                             {"cyan", 0, 255, 255},
                                             {"magenta", 255, 0, 255},
                                             {"black", 0, 0, 0}}};

struct State {
  bool open = false;
  double x1 = 0.0, x2 = 1.0, y1 = 0.0, y2 = 1.0;  // user coordinates as given
  double xminor = 0.0, xmajor = 0.0, yminor = 0.0, ymajor = 0.0;
  double window[4] = {0.0, 1.0, 0.0, 1.0};  // left, right, bottom, top within the area
  double cx = 0.0, cy = 0.0;               // current point
  double marker = kFilledSquare;
  double expand = 1.0;
};

State g;

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// PLplot cannot map a range of zero width or one with an end that is not a number; such a
// range is drawn as a narrow one around its value, or as 0 to 1.
void usable_range(double a, double b, double& lo, double& hi) {
  if (!std::isfinite(a) || !std::isfinite(b)) {
    lo = 0.0;
    hi = 1.0;
  } else if (a == b) {
    const double half = 1e-3 * std::max(1.0, std::fabs(a));
    lo = a - half;
    hi = a + half;
  } else {
    lo = a;
    hi = b;
  }
}

void apply_view() {
  if (!g.open) return;
  const double w = kAreaRight - kAreaLeft;
  const double h = kAreaTop - kAreaBottom;
  plvpor(kAreaLeft + w * g.window[0], kAreaLeft + w * g.window[1], kAreaBottom + h * g.window[2],
         kAreaBottom + h * g.window[3]);
  double x1, x2, y1, y2;
  usable_range(g.x1, g.x2, x1, x2);
  usable_range(g.y1, g.y2, y1, y2);
  plwind(x1, x2, y1, y2);
}

// PLplot reads '#' as the start of an escape sequence; a text's own '#' is doubled.
std::string plplot_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

int on_plplot_exit(const char* message) {
  std::fprintf(stderr, "plot: the plotting library stopped: %s\n", message);
  return 1;
}

[[noreturn]] void refuse_device(std::string_view name, const char* why) {
  std::fprintf(stderr, "sm_device: cannot open the plotting device \"%.*s\": %s\n", static_cast<int>(name.size()),
               name.data(), why);
  std::exit(1);
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail;
}

void set_line_type(int type) {
  // Marks and spaces in micrometres.
  static const PLINT dot[] = {300};
  static const PLINT dot_gap[] = {900};
  static const PLINT short_dash[] = {1500};
  static const PLINT long_dash[] = {4000};
  static const PLINT dash_gap[] = {1500};
  static const PLINT dot_short[] = {300, 1500};
  static const PLINT dot_long[] = {300, 4000};
  static const PLINT short_long[] = {1500, 4000};
  static const PLINT pair_gap[] = {1000, 1000};
  switch (type) {
    case 1: plstyl(1, dot, dot_gap); break;
    case 2: plstyl(1, short_dash, dash_gap); break;
    case 3: plstyl(1, long_dash, dash_gap); break;
    case 4: plstyl(2, dot_short, pair_gap); break;
    case 5: plstyl(2, dot_long, pair_gap); break;
    case 6: plstyl(2, short_long, pair_gap); break;
    default: plstyl(0, nullptr, nullptr); break;
  }
}

// World units per millimetre along x and y in the current window.
void world_per_mm(double& per_mm_x, double& per_mm_y) {
  PLFLT page_x0, page_x1, page_y0, page_y1, vp_x0, vp_x1, vp_y0, vp_y1, wx0, wx1, wy0, wy1;
  plgspa(&page_x0, &page_x1, &page_y0, &page_y1);
  plgvpd(&vp_x0, &vp_x1, &vp_y0, &vp_y1);
  plgvpw(&wx0, &wx1, &wy0, &wy1);
  per_mm_x = (wx1 - wx0) / ((vp_x1 - vp_x0) * (page_x1 - page_x0));
  per_mm_y = (wy1 - wy0) / ((vp_y1 - vp_y0) * (page_y1 - page_y0));
}

}  // namespace

namespace smplot {

const std::vector<Call>& recorded_calls() { return g_calls; }
void clear_recorded_calls() { g_calls.clear(); }

}  // namespace smplot

extern "C" {

void sm_device(const char* name, const int& length) {
  const std::string_view device = record_text("sm_device", name, length);
  if (g.open) {
    plend();
    g.open = false;
  }
  const bool screen = device == "x11" || device == "X11";
  const char* driver = screen                      ? "xcairo"
                       : ends_with(device, ".png") ? "pngcairo"
                       : ends_with(device, ".svg") ? "svgcairo"
                       : ends_with(device, ".pdf") ? "pdfcairo"
                                                   : nullptr;
  if (driver == nullptr) refuse_device(device, "not a file name ending in .png, .svg or .pdf, nor x11");
  const std::string file(device);
  if (screen) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') refuse_device(device, "no display (DISPLAY is not set)");
  } else {
    // PLplot reports a file it cannot write only when the picture is finished, if at all.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) refuse_device(device, std::strerror(errno));
    std::fclose(f);
    plsfnam(file.c_str());
  }
  plsexit(on_plplot_exit);
  plsdev(driver);
  plspage(0.0, 0.0, kPageWidth, kPageHeight, 0, 0);
  if (screen)
    plscolbg(0, 0, 0);
  else
    plscolbg(255, 255, 255);
  plinit();
  plscmap0n(16);
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    const Colour& c = kColours[i];
    // A file's page is white: what the screen draws white is drawn black there.
    if (!screen && i == 0)
      plscol0(1, 0, 0, 0);
    else
      plscol0(static_cast<PLINT>(i + 1), c.r, c.g, c.b);
  }
  pladv(0);
  g = State{};
  g.open = true;
  plcol0(1);
  plschr(kCharHeight, 1.0);
  plwidth(1.0);
  set_line_type(0);
  apply_view();
}

void sm_close() {
  record("sm_close");
  if (!g.open) return;
  plend();
  g.open = false;
}

void sm_limits(const double& x1, const double& x2, const double& y1, const double& y2) {
  record("sm_limits").reals = {x1, x2, y1, y2};
  g.x1 = x1;
  g.x2 = x2;
  g.y1 = y1;
  g.y2 = y2;
  apply_view();
}

void sm_ticksize(const double& xminor, const double& xmajor, const double& yminor, const double& ymajor) {
  record("sm_ticksize").reals = {xminor, xmajor, yminor, ymajor};
  g.xminor = xminor;
  g.xmajor = xmajor;
  g.yminor = yminor;
  g.ymajor = ymajor;
}

void sm_expand(const double& factor) {
  record("sm_expand").reals = {factor};
  if (g.open && std::isfinite(factor) && factor > 0.0) plschr(kCharHeight, factor);
  g.expand = factor;
}

void sm_lweight(const double& weight) {
  record("sm_lweight").reals = {weight};
  if (g.open && std::isfinite(weight) && weight > 0.0) plwidth(weight);
}

void sm_ctype(const char* name, const int& length) {
  const std::string_view colour = record_text("sm_ctype", name, length);
  for (std::size_t i = 0; i < kColours.size(); ++i)
    if (colour == kColours[i].name && g.open) plcol0(static_cast<PLINT>(i + 1));
}

void sm_window(const int& nx, const int& ny, const int& ix1, const int& iy1, const int& ix2, const int& iy2) {
  record("sm_window").ints = {nx, ny, ix1, iy1, ix2, iy2};
  const int columns = std::max(nx, 1);
  const int rows = std::max(ny, 1);
  const int c1 = std::clamp(std::min(ix1, ix2), 1, columns);
  const int c2 = std::clamp(std::max(ix1, ix2), 1, columns);
  const int r1 = std::clamp(std::min(iy1, iy2), 1, rows);
  const int r2 = std::clamp(std::max(iy1, iy2), 1, rows);
  g.window[0] = static_cast<double>(c1 - 1) / columns;
  g.window[1] = static_cast<double>(c2) / columns;
  g.window[2] = static_cast<double>(r1 - 1) / rows;
  g.window[3] = static_cast<double>(r2) / rows;
  apply_view();
}

void sm_box(const int& bottom, const int& left, const int& top, const int& right) {
  record("sm_box").ints = {bottom, left, top, right};
  if (!g.open) return;
  // PLplot's options: b/c the bottom or left / top or right edge, t and s major and minor
  // ticks, n/m numbers at the bottom or left / top or right, v upright numbers on y, f
  // fixed-point numbers (no common exponent on a wavelength axis).
  auto options = [](int near_code, int far_code, bool y_axis) {
    std::string o = "tsf";
    if (near_code != 3) o += 'b';
    if (far_code != 3) o += 'c';
    if (near_code == 1 || near_code == 2) o += 'n';
    if (far_code == 1 || far_code == 2) o += 'm';
    if (y_axis && (near_code == 2 || far_code == 2)) o += 'v';
    return o;
  };
  auto subticks = [](double minor, double major) {
    return minor > 0.0 && major > 0.0 && std::isfinite(major / minor) ? static_cast<PLINT>(std::lround(major / minor))
                                                                      : 0;
  };
  const double xmajor = g.xmajor > 0.0 && std::isfinite(g.xmajor) ? g.xmajor : 0.0;
  const double ymajor = g.ymajor > 0.0 && std::isfinite(g.ymajor) ? g.ymajor : 0.0;
  plbox(options(bottom, top, false).c_str(), xmajor, subticks(g.xminor, xmajor), options(left, right, true).c_str(),
        ymajor, subticks(g.yminor, ymajor));
}

void sm_xlabel(const char* text, const int& length) {
  const std::string_view label = record_text("sm_xlabel", text, length);
  if (g.open) plmtex("b", 3.0, 0.5, 0.5, plplot_text(label).c_str());
}

void sm_ylabel(const char* text, const int& length) {
  const std::string_view label = record_text("sm_ylabel", text, length);
  if (g.open) plmtex("l", 4.6, 0.5, 0.5, plplot_text(label).c_str());
}

void sm_label(const char* text, const int& length) {
  const std::string_view label = record_text("sm_label", text, length);
  if (!g.open || !finite(g.cx, g.cy) || label.empty()) return;
  // Left to right on the page whichever way the x axis runs.
  PLFLT wx0, wx1, wy0, wy1;
  plgvpw(&wx0, &wx1, &wy0, &wy1);
  plptex(g.cx, g.cy, wx1 >= wx0 ? 1.0 : -1.0, 0.0, 0.0, plplot_text(label).c_str());
}

void sm_ltype(const int& type) {
  record("sm_ltype").ints = {type};
  if (g.open) set_line_type(type);
}

void sm_conn(const double* x, const double* y, const int& n) {
  smplot::Call& call = record("sm_conn");
  call.ints.push_back(n);
  call.arrays = {copy_of(x, n), copy_of(y, n)};
  if (!g.open) return;
  // A point that is not a number breaks the line.
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && finite(x[i], y[i])) continue;
    if (i - start >= 2) plline(i - start, x + start, y + start);
    start = i + 1;
  }
}

void sm_ptype(const double* codes, const int& count) {
  smplot::Call& call = record("sm_ptype");
  call.ints.push_back(count);
  call.arrays = {copy_of(codes, count)};
  if (count > 0) g.marker = codes[0];
}

void sm_points(const double* x, const double* y, const int& n) {
  smplot::Call& call = record("sm_points");
  call.ints.push_back(n);
  call.arrays = {copy_of(x, n), copy_of(y, n)};
  if (!g.open) return;
  if (g.marker != kFilledSquare) {
    for (int i = 0; i < n; ++i)
      if (finite(x[i], y[i])) plpoin(1, &x[i], &y[i], 1);
    return;
  }
  double per_mm_x, per_mm_y;
  world_per_mm(per_mm_x, per_mm_y);
  const double half = 0.5 * kMarkerSide * (std::isfinite(g.expand) && g.expand > 0.0 ? g.expand : 1.0);
  const double hx = half * per_mm_x;
  const double hy = half * per_mm_y;
  for (int i = 0; i < n; ++i) {
    if (!finite(x[i], y[i])) continue;
    const PLFLT cx[4] = {x[i] - hx, x[i] + hx, x[i] + hx, x[i] - hx};
    const PLFLT cy[4] = {y[i] - hy, y[i] - hy, y[i] + hy, y[i] + hy};
    plfill(4, cx, cy);
  }
}

void sm_relocate(const double& x, const double& y) {
  record("sm_relocate").reals = {x, y};
  g.cx = x;
  g.cy = y;
}

void sm_draw(const double& x, const double& y) {
  record("sm_draw").reals = {x, y};
  if (g.open && finite(g.cx, g.cy) && finite(x, y)) pljoin(g.cx, g.cy, x, y);
  g.cx = x;
  g.cy = y;
}
}
