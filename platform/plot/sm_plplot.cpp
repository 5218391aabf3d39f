// The plotting library's routines over PLplot, with the record of every call.

#include <fcntl.h>
#include <plplot.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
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

// Sizes at size 1 and weight 1, in points of the page (sm_page.hpp).
// Capital letters 10 pt high (1.1 % of the page's width; text of about 14 pt): the axis
// labels and numbers, which the spectrum plot draws at size 1.2, are 1.8 % of the width
// in em, as in common plotting defaults. The limit is the plot's captions and legends,
// stacked at 4 % of a half-page panel's height (14.3 pt) at size 0.9: each reaches from
// 6 pt above its centre (capitals, brackets) to 7 pt below it (descenders), which leaves
// a gap of 2 pt between lines.
constexpr double kCharHeight = 10.0;
constexpr double kMarkerSide = 4.25;
// Inward ticks: the lowest caption, centred 14.3 pt above the bottom axis, ends 7 pt
// above it; a major tick 2.5 pt below that.
constexpr double kMajorTick = 4.0;
constexpr double kMinorTick = 2.0;

// Numbers: the gap between the axis and the numbers, and between the numbers and the
// axis label, in heights of capital letters; a number at an edge that another window
// can share keeps a quarter of that height away from it.
constexpr double kNumberGap = 0.5;
constexpr double kLabelGap = 0.6;
constexpr double kEdgeGap = 0.25;
// More ticks than this on an axis are taken as a mistaken interval.
constexpr double kMostTicks = 200.0;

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
  double scale = 1.0;  // device units per point of the page
  double x1 = 0.0, x2 = 1.0, y1 = 0.0, y2 = 1.0;  // user coordinates as given
  double xminor = 0.0, xmajor = 0.0, yminor = 0.0, ymajor = 0.0;
  double window[4] = {0.0, 1.0, 0.0, 1.0};  // left, right, bottom, top within the area
  double cx = 0.0, cy = 0.0;               // current point
  double marker = kFilledSquare;
  double expand = 1.0;
  // Width of the widest number left of the current window's left axis, in heights of
  // capitals: the y label stands clear of it.
  double left_numbers = 0.0;
};

State g;

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// PLplot's millimetres of the device for points of the page: its cairo devices have 72
// units per inch.
double mm(double points) { return points * g.scale * 25.4 / 72.0; }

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

// ---- the picture file ---------------------------------------------------------------------

// The file a file device writes, handed to PLplot as a stream of our own: PLplot ignores
// a failed write or close, and the stream keeps the first error (a full disk) for
// sm_close to report. PLplot closes the stream when the picture is finished.
struct Picture {
  std::string file;
  int fd = -1;
  int err = 0;
  FILE* stream = nullptr;  // handed to PLplot, until it is closed
};

Picture g_picture;

ssize_t picture_write(void* cookie, const char* bytes, std::size_t n) {
  Picture& p = *static_cast<Picture*>(cookie);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t k = ::write(p.fd, bytes + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      if (p.err == 0) p.err = errno;
      return -1;
    }
    done += static_cast<std::size_t>(k);
  }
  return static_cast<ssize_t>(n);
}

int picture_close(void* cookie) {
  Picture& p = *static_cast<Picture*>(cookie);
  if (::close(p.fd) != 0 && p.err == 0) p.err = errno;
  p.fd = -1;
  p.stream = nullptr;
  return p.err == 0 ? 0 : -1;
}

// Ends the picture of the open device: 0 when its file is complete (or the device writes
// none), else the errno value of the first write or close that failed.
int finish_picture() {
  plend();
  // A stream PLplot left open is closed here.
  if (g_picture.stream != nullptr) std::fclose(g_picture.stream);
  const int err = g_picture.err;
  g_picture = Picture{};
  return err;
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
  // Marks and spaces in micrometres of a page of scale 1.
  struct Pattern {
    int count;
    PLINT marks[2];
    PLINT spaces[2];
  };
  static constexpr Pattern kPatterns[] = {{0, {}, {}},
                                          {1, {300}, {900}},
                                          {1, {1500}, {1500}},
                                          {1, {4000}, {1500}},
                                          {2, {300, 1500}, {1000, 1000}},
                                          {2, {300, 4000}, {1000, 1000}},
                                          {2, {1500, 4000}, {1000, 1000}}};
  const Pattern& p = kPatterns[type >= 1 && type <= 6 ? type : 0];
  PLINT marks[2], spaces[2];
  for (int i = 0; i < p.count; ++i) {
    marks[i] = static_cast<PLINT>(std::lround(p.marks[i] * g.scale));
    spaces[i] = static_cast<PLINT>(std::lround(p.spaces[i] * g.scale));
  }
  plstyl(p.count, marks, spaces);
}

// The interval of an axis's major ticks and numbers: the one given, or, for none (0 or
// less) or one that would crowd the axis with ticks, about five steps of 1, 2 or 5 times
// a power of ten. 0 (no ticks, no numbers) for a range too wide for a double, or one so
// far from zero that a step is lost to rounding (PLplot's tick loop would never end).
double major_interval(double given, double lo, double hi) {
  const double span = std::fabs(hi - lo);
  if (!std::isfinite(span)) return 0.0;
  auto usable = [&](double interval) {
    return interval > 0.0 && std::isfinite(interval) && span / interval <= kMostTicks &&
           interval > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
  };
  if (usable(given)) return given;
  const double rough = span / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double m = rough / power;
  const double chosen = (m < 1.5 ? 1.0 : m < 3.0 ? 2.0 : m < 7.0 ? 5.0 : 10.0) * power;
  return usable(chosen) ? chosen : 0.0;
}

// Decimals that write every multiple of the interval in fixed point (0.05: 2, 0.5: 1,
// 2: 0); -1 for an interval that needs more than six, whose numbers are written with six
// significant digits and an exponent where needed.
int decimals_of(double interval) {
  for (int d = 0; d <= 6; ++d) {
    const double scaled = interval * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) return d;
  }
  return -1;
}

std::string number_text(double value, int decimals) {
  char text[400];  // room for the fixed-point digits of any double
  const auto result = decimals >= 0
                          ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals)
                          : std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  std::string s(text, result.ptr);
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.00"
  return s;
}

// Width of a number's text in heights of capital letters: digits of the usual sans
// fonts are 0.64 em wide, an em 1.37 heights of capitals; taken for every character, an
// upper bound for the minus sign and the point.
double number_width(const std::string& text) { return 0.64 * 1.37 * static_cast<double>(text.size()); }

// One axis's numbers, one at each multiple of the interval inside the range, written by
// plmtex on the side given ("b", "t", "l", "r", with "v" numbers across a side axis).
// A number that would reach over an end of the edge where `inside_low` / `inside_high`
// asks is moved along the edge to stay kEdgeGap inside.
double edge_numbers(const char* side, double interval, bool inside_low, bool inside_high) {
  if (!(interval > 0.0)) return 0.0;
  PLFLT wx0, wx1, wy0, wy1, vx0, vx1, vy0, vy1, def, cap;
  plgvpw(&wx0, &wx1, &wy0, &wy1);
  plgvpd(&vx0, &vx1, &vy0, &vy1);
  plgchr(&def, &cap);
  PLFLT px0, px1, py0, py1;
  plgspa(&px0, &px1, &py0, &py1);
  const bool x_axis = side[0] == 'b' || side[0] == 't';
  const double a = x_axis ? wx0 : wy0;  // at the edge's left or bottom end
  const double b = x_axis ? wx1 : wy1;
  const double edge_mm = x_axis ? (vx1 - vx0) * (px1 - px0) : (vy1 - vy0) * (py1 - py0);
  const bool across = side[1] == 'v';  // numbers across a side axis: as high as a capital
  const double lo = std::min(a, b), hi = std::max(a, b);
  const double slack = 1e-9 * (hi - lo);
  const int decimals = decimals_of(interval);
  const double first = std::ceil((lo - slack) / interval);
  const double last = std::floor((hi + slack) / interval);
  // The distance of the number's reference point from the edge in heights of capitals:
  // the near end of a number across a side axis, else its middle.
  const double disp = across ? kNumberGap : kNumberGap + 0.5;
  double widest = 0.0;
  // Counted, not stepped: far from zero a step of 1 can be lost to rounding.
  const double count = last - first + 1;
  for (int i = 0; i < count && i <= kMostTicks; ++i) {
    const double k = first + i;
    const std::string text = number_text(k * interval, decimals);
    widest = std::max(widest, across ? number_width(text) : 1.0);
    double pos = (k * interval - a) / (b - a);
    const double half = 0.5 * (across ? 1.0 : number_width(text)) * cap / edge_mm + kEdgeGap * cap / edge_mm;
    // inside_low and inside_high name the left/bottom and right/top ends of the page.
    if (inside_low && pos < half) pos = half;
    if (inside_high && pos > 1.0 - half) pos = 1.0 - half;
    plmtex(side, disp, pos, across ? (side[0] == 'l' ? 1.0 : 0.0) : 0.5, text.c_str());
  }
  return widest;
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
    g.open = false;
    const std::string before = g_picture.file;
    if (const int err = finish_picture(); err != 0) {
      std::fprintf(stderr, "sm_device: cannot write the picture \"%s\": %s\n", before.c_str(), std::strerror(err));
      std::exit(1);
    }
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
    // PLplot takes "%n" in a file name for the number of a family member and writes
    // another file than the one named.
    if (device.find('%') != std::string_view::npos)
      refuse_device(device, "the name contains \"%\", which the plotting library would rewrite");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) refuse_device(device, std::strerror(errno));
    g_picture = Picture{file, fd, 0, nullptr};
    g_picture.stream =
        fopencookie(&g_picture, "w", cookie_io_functions_t{nullptr, picture_write, nullptr, picture_close});
    if (g_picture.stream == nullptr) refuse_device(device, std::strerror(errno));
    plsfile(g_picture.stream);
  }
  plsexit(on_plplot_exit);
  plsdev(driver);
  const int scale = ends_with(device, ".png") ? smplot::kPngScale : 1;
  plspage(0.0, 0.0, kPageWidth * scale, kPageHeight * scale, 0, 0);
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
  g.scale = scale;
  plcol0(1);
  plschr(mm(kCharHeight), 1.0);
  plsmaj(mm(kMajorTick), 1.0);
  plsmin(mm(kMinorTick), 1.0);
  plwidth(g.scale);
  set_line_type(0);
  apply_view();
}

int sm_close() {
  record("sm_close");
  if (!g.open) return 0;
  g.open = false;
  return finish_picture();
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
  if (g.open && std::isfinite(factor) && factor > 0.0) plschr(mm(kCharHeight), factor);
  g.expand = factor;
}

void sm_lweight(const double& weight) {
  record("sm_lweight").reals = {weight};
  if (g.open && std::isfinite(weight) && weight > 0.0) plwidth(weight * g.scale);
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
  // ticks (inward). The numbers are written here rather than by PLplot, which centres
  // every number on its tick: one at an end of an edge that another window can share
  // would meet that window's number.
  auto options = [](int near_code, int far_code, double major) {
    std::string o = major > 0.0 ? "ts" : "";
    if (near_code != 3) o += 'b';
    if (far_code != 3) o += 'c';
    return o;
  };
  auto subticks = [](double minor, double major) {
    return minor > 0.0 && major > 0.0 && std::isfinite(major / minor) && major / minor <= kMostTicks
               ? static_cast<PLINT>(std::lround(major / minor))
               : 0;
  };
  PLFLT wx0, wx1, wy0, wy1;
  plgvpw(&wx0, &wx1, &wy0, &wy1);
  const double xmajor = major_interval(g.xmajor, wx0, wx1);
  const double ymajor = major_interval(g.ymajor, wy0, wy1);
  plbox(options(bottom, top, xmajor).c_str(), xmajor, subticks(g.xminor, xmajor),
        options(left, right, ymajor).c_str(), ymajor, subticks(g.yminor, ymajor));
  const bool shared_left = g.window[0] > 0.0, shared_right = g.window[1] < 1.0;
  const bool shared_bottom = g.window[2] > 0.0, shared_top = g.window[3] < 1.0;
  auto numbered = [](int code) { return code == 1 || code == 2; };
  if (numbered(bottom)) edge_numbers("b", xmajor, shared_left, shared_right);
  if (numbered(top)) edge_numbers("t", xmajor, shared_left, shared_right);
  g.left_numbers = 0.0;
  if (numbered(left)) g.left_numbers = edge_numbers(left == 2 ? "lv" : "l", ymajor, shared_bottom, shared_top);
  if (numbered(right)) edge_numbers(right == 2 ? "rv" : "r", ymajor, shared_bottom, shared_top);
}

void sm_xlabel(const char* text, const int& length) {
  const std::string_view label = record_text("sm_xlabel", text, length);
  // Its middle below the numbers (as high as a capital) and the gaps.
  if (g.open) plmtex("b", kNumberGap + 1.0 + kLabelGap + 0.5, 0.5, 0.5, plplot_text(label).c_str());
}

void sm_ylabel(const char* text, const int& length) {
  const std::string_view label = record_text("sm_ylabel", text, length);
  // Left of numbers of five characters ("-0.15") or the widest drawn; the label's
  // descenders face the axis.
  const double numbers = std::max(g.left_numbers, number_width("-0.15"));
  if (g.open) plmtex("l", kNumberGap + numbers + kLabelGap + 0.8, 0.5, 0.5, plplot_text(label).c_str());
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
  const double half = 0.5 * mm(kMarkerSide) * (std::isfinite(g.expand) && g.expand > 0.0 ? g.expand : 1.0);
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
