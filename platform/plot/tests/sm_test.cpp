// The plotting library over PLplot: the record of the calls, and what the file devices
// draw where. Pixel positions follow from the page geometry (sm_page.hpp): a window's
// user coordinates map linearly onto its share of the plotting area.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "picture.hpp"
#include "sm.hpp"
#include "sm_page.hpp"
#include "sm_record.hpp"

namespace {

using smplot::Call;

void text_call(void (*op)(const char*, const int&), const std::string& text) {
  const int length = static_cast<int>(text.size());
  op(text.c_str(), length);
}

// Fraction of the page for a fraction of the plotting area.
double page_x(double area_fraction) {
  return smplot::kAreaLeft + (smplot::kAreaRight - smplot::kAreaLeft) * area_fraction;
}
double page_y(double area_fraction) {
  return smplot::kAreaBottom + (smplot::kAreaTop - smplot::kAreaBottom) * area_fraction;
}

// Ink within 3 pixels of the point.
bool ink_near(const picture::Image& image, double fx, double fy) {
  const int x = picture::page_column(image, fx);
  const int y = picture::page_row(image, fy);
  return image.ink_count(x - 3, x + 4, y - 3, y + 4) > 0;
}

TEST(PlotRecord, EveryCallWithItsArguments) {
  smplot::clear_recorded_calls();
  double x[3] = {1.0, 2.0, 3.0};
  double y[3] = {0.5, 0.25, 0.125};
  const double code = 43.0;
  sm_limits(5000.0, 5010.0, 0.0, 1.2);
  sm_ticksize(0.5, 2.0, 0.05, 0.2);
  sm_window(1, 2, 1, 2, 1, 2);
  text_call(sm_ctype, "red    ");
  sm_conn(x, y, 3);
  sm_ptype(&code, 1);
  sm_points(x + 1, y + 1, 2);
  sm_conn(x, y, 0);
  text_call(sm_label, std::string("sigma = 0.022") + std::string(67, ' '));
  sm_box(1, 2, 0, 0);
  x[0] = 99.0;  // the record holds copies
  const std::vector<Call> expected = {
      {"sm_limits", {}, {5000.0, 5010.0, 0.0, 1.2}, {}, {}},
      {"sm_ticksize", {}, {0.5, 2.0, 0.05, 0.2}, {}, {}},
      {"sm_window", {1, 2, 1, 2, 1, 2}, {}, {}, {}},
      {"sm_ctype", {7}, {}, {"red"}, {}},
      {"sm_conn", {3}, {}, {}, {{1.0, 2.0, 3.0}, {0.5, 0.25, 0.125}}},
      {"sm_ptype", {1}, {}, {}, {{43.0}}},
      {"sm_points", {2}, {}, {}, {{2.0, 3.0}, {0.25, 0.125}}},
      {"sm_conn", {0}, {}, {}, {{}, {}}},
      {"sm_label", {80}, {}, {"sigma = 0.022"}, {}},
      {"sm_box", {1, 2, 0, 0}, {}, {}, {}},
  };
  const std::vector<Call>& calls = smplot::recorded_calls();
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].name, expected[i].name) << i;
    EXPECT_EQ(calls[i].ints, expected[i].ints) << i;
    EXPECT_EQ(calls[i].reals, expected[i].reals) << i;
    EXPECT_EQ(calls[i].texts, expected[i].texts) << i;
    EXPECT_EQ(calls[i].arrays, expected[i].arrays) << i;
  }
}

// Two panels as the spectrum plot draws them: a flux panel below, a residual panel above
// with its x axis running the other way.
void draw_two_panels(const std::string& device) {
  text_call(sm_device, device + std::string(40 - device.size(), ' '));
  const double x[2] = {0.0, 10.0};
  const double flux[2] = {0.5, 0.5};  // across the lower half at its middle
  const double resid[2] = {0.25, 0.25};
  const double code = 43.0;
  const double markers_x[1] = {2.0};
  const double markers_y[1] = {0.8};
  sm_limits(0.0, 10.0, 0.0, 1.0);
  sm_window(1, 2, 1, 1, 1, 1);
  sm_ticksize(0.5, 2.0, 0.05, 0.2);
  text_call(sm_ctype, "white  ");
  sm_box(1, 2, 0, 0);
  text_call(sm_xlabel, "Wavelength");
  sm_conn(x, flux, 2);
  sm_ptype(&code, 1);
  sm_points(markers_x, markers_y, 1);
  sm_limits(10.0, 0.0, -0.5, 0.5);  // reversed x
  sm_window(1, 2, 1, 2, 1, 2);
  sm_box(0, 2, 0, 0);
  sm_conn(x, resid, 2);
  text_call(sm_ctype, "red    ");
  sm_relocate(9.0, -0.25);  // near the left edge: x runs from 10 at the left
  sm_draw(8.0, -0.25);
  sm_close();
}

TEST(PlotDevices, PngHasInkWhereDrawn) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  draw_two_panels("panels.png");
  const picture::Image image = picture::read_png((dir / "panels.png").string());
  ASSERT_TRUE(image.valid);
  EXPECT_EQ(image.width, smplot::kPageWidth * smplot::kPngScale);
  EXPECT_EQ(image.height, smplot::kPageHeight * smplot::kPngScale);
  // The flux line: lower half, y 0.5 of 0..1, from x 0 to 10.
  for (const double fx : {0.3, 0.5, 0.7}) EXPECT_TRUE(ink_near(image, page_x(fx), page_y(0.25))) << fx;
  // The residual line: upper half, y 0.25 of -0.5..0.5.
  for (const double fx : {0.3, 0.5, 0.7}) EXPECT_TRUE(ink_near(image, page_x(fx), page_y(0.5 + 0.5 * 0.75))) << fx;
  // The marker at (2, 0.8) of the lower half.
  EXPECT_TRUE(ink_near(image, page_x(0.2), page_y(0.4)));
  // Nothing between the curves inside the panels.
  EXPECT_FALSE(ink_near(image, page_x(0.5), page_y(0.15)));
  EXPECT_FALSE(ink_near(image, page_x(0.5), page_y(0.6)));
  // Ink "white" is black on the white page; the red sample line sits at the left (x 9 to
  // 8 on the reversed axis), a quarter up the upper half.
  const int x = picture::page_column(image, page_x(0.5));
  const int y = picture::page_row(image, page_y(0.25));
  int dark = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y + dy) * image.width + x) * 3];
    dark += p[0] < 90 && p[1] < 90 && p[2] < 90;
  }
  EXPECT_GT(dark, 0);
  const int rx = picture::page_column(image, page_x(0.15));
  const int ry = picture::page_row(image, page_y(0.5 + 0.5 * 0.25));
  int red = 0;
  for (int dy = -2; dy <= 2; ++dy) red += image.red(rx, ry + dy);
  EXPECT_GT(red, 0);
  // The page itself is white.
  EXPECT_FALSE(image.ink(2, 2));
}

// Two windows that share an edge, each with a number at that very edge (a stack of two,
// as the spectrum plot draws them, and a row of two): the numbers stay inside their own
// windows, so the pixels along the edge beside the axis have no ink, while both numbers
// are drawn next to it.
TEST(PlotDevices, NumbersAtASharedEdgeStayApart) {
  struct Case {
    const char* name;
    bool stacked;  // one above the other, else side by side
  };
  for (const Case c : {Case{"stacked", true}, Case{"side by side", false}}) {
    SCOPED_TRACE(c.name);
    progtest::WorkDir dir;
    progtest::InDirectory in(dir);
    text_call(sm_device, "edge.png");
    sm_expand(1.2);
    sm_ticksize(1.0, 2.0, 0.05, 0.25);
    // First window: numbers 0 to 10 along x and 0 to 1 along y end at the shared edge.
    sm_limits(0.0, 10.0, 0.0, 1.0);
    if (c.stacked)
      sm_window(1, 2, 1, 1, 1, 1);
    else
      sm_window(2, 1, 1, 1, 1, 1);
    sm_box(1, 2, 0, 0);
    // Second window: numbers from -0.5 along y, from 10 along x, at the shared edge.
    sm_limits(10.0, 20.0, -0.5, 0.5);
    if (c.stacked) {
      sm_window(1, 2, 1, 2, 1, 2);
      sm_box(0, 2, 0, 0);
    } else {
      sm_window(2, 1, 2, 1, 2, 1);
      sm_box(1, 0, 0, 0);
    }
    sm_close();
    const picture::Image image = picture::read_png((dir / "edge.png").string());
    ASSERT_TRUE(image.valid);
    if (c.stacked) {
      // Left of the axis, around the edge's row.
      const int x0 = picture::page_column(image, page_x(0.0) - 0.07);
      const int x1 = picture::page_column(image, page_x(0.0) - 0.003);
      const int edge = picture::page_row(image, page_y(0.5));
      EXPECT_EQ(image.ink_count(x0, x1, edge - 1, edge + 2), 0);
      EXPECT_GT(image.ink_count(x0, x1, picture::page_row(image, page_y(0.5) + 0.03), edge - 1), 0);
      EXPECT_GT(image.ink_count(x0, x1, edge + 2, picture::page_row(image, page_y(0.5) - 0.03)), 0);
    } else {
      // Below the axis, around the edge's column.
      const int y0 = picture::page_row(image, page_y(0.0) - 0.003);
      const int y1 = picture::page_row(image, page_y(0.0) - 0.05);
      const int edge = picture::page_column(image, page_x(0.5));
      EXPECT_EQ(image.ink_count(edge - 1, edge + 2, y0, y1), 0);
      EXPECT_GT(image.ink_count(picture::page_column(image, page_x(0.5) - 0.04), edge - 1, y0, y1), 0);
      EXPECT_GT(image.ink_count(edge + 2, picture::page_column(image, page_x(0.5) + 0.04), y0, y1), 0);
    }
  }
}

// Axes whose numbers are awkward to place: far from zero (where adding 1 to a large
// tick count is lost to rounding), wider than a double can hold, crowded by a tiny
// interval, or with intervals that need more than six decimals. Each picture is finished
// with its frame.
TEST(PlotDevices, AwkwardAxesAreDrawn) {
  struct Case {
    double lo, hi, major;
  };
  for (const Case c : {Case{1e17, 1e17 + 64.0, 8.0}, Case{-1e308, 1e308, 0.0}, Case{0.0, 1.0, 1e-12},
                       Case{0.0, 1e-9, 2e-10}, Case{-1.0, 1.0, -0.5}}) {
    SCOPED_TRACE(c.lo);
    progtest::WorkDir dir;
    progtest::InDirectory in(dir);
    text_call(sm_device, "axes.png");
    sm_limits(c.lo, c.hi, c.lo, c.hi);
    sm_ticksize(0.0, c.major, 0.0, c.major);
    sm_window(1, 1, 1, 1, 1, 1);
    sm_box(1, 2, 1, 2);
    sm_close();
    const picture::Image image = picture::read_png((dir / "axes.png").string());
    ASSERT_TRUE(image.valid);
    EXPECT_TRUE(ink_near(image, page_x(0.0), page_y(0.5)));
    EXPECT_TRUE(ink_near(image, page_x(0.5), page_y(0.0)));
  }
}

TEST(PlotDevices, SvgAndPdfFiles) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  draw_two_panels("panels.svg");
  const picture::Svg svg = picture::read_svg((dir / "panels.svg").string());
  ASSERT_TRUE(svg.valid);
  EXPECT_GT(svg.count("<path"), 5);
  EXPECT_GT(svg.count("rgb(100%,0%,0%)"), 0);  // the red sample line
  draw_two_panels("panels.pdf");
  EXPECT_EQ(dir.read("panels.pdf").substr(0, 5), "%PDF-");
  // Without a device the calls are only recorded.
  smplot::clear_recorded_calls();
  const double x[2] = {0.0, 1.0};
  sm_conn(x, x, 2);
  EXPECT_EQ(smplot::recorded_calls().size(), 1u);
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"panels.pdf", "panels.svg"}));
}

// A file that cannot be written in full (a full disk): sm_close returns the cause, and a
// device opened in its place ends the run naming it.
TEST(PlotDevicesDeathTest, APictureThatCannotBeWritten) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  for (const char* name : {"full.png", "full.svg", "full.pdf"}) {
    SCOPED_TRACE(name);
    std::filesystem::create_symlink("/dev/full", dir / name);
    text_call(sm_device, name);
    sm_box(1, 2, 0, 0);
    EXPECT_EQ(sm_close(), ENOSPC);
  }
  text_call(sm_device, "written.png");
  sm_box(1, 2, 0, 0);
  EXPECT_EQ(sm_close(), 0);
  EXPECT_TRUE(picture::read_png((dir / "written.png").string()).valid);
  EXPECT_EQ(sm_close(), 0);  // none open
  EXPECT_EXIT(
      {
        text_call(sm_device, "full.svg");
        sm_box(1, 2, 0, 0);
        text_call(sm_device, "next.svg");
      },
      ::testing::ExitedWithCode(1), "sm_device: cannot write the picture \"full.svg\": No space left on device");
}

TEST(PlotDevicesDeathTest, DevicesThatCannotBeOpened) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  EXPECT_EXIT(text_call(sm_device, "plot.gif"), ::testing::ExitedWithCode(1),
              "sm_device: cannot open the plotting device \"plot.gif\": not a file name ending in .png, .svg or .pdf");
  // PLplot would write "x.svg" for "x%n.svg".
  EXPECT_EXIT(text_call(sm_device, "x%n.svg"), ::testing::ExitedWithCode(1),
              "sm_device: cannot open the plotting device \"x%n.svg\": the name contains \"%\", which the "
              "plotting library would rewrite");
  EXPECT_TRUE(dir.files().empty());
  EXPECT_EXIT(text_call(sm_device, "no/such/dir/plot.png"), ::testing::ExitedWithCode(1),
              "sm_device: cannot open the plotting device \"no/such/dir/plot.png\": No such file or directory");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        text_call(sm_device, "x11    ");
      },
      ::testing::ExitedWithCode(1), "sm_device: cannot open the plotting device \"x11\": no display");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        text_call(sm_device, "X11");
      },
      ::testing::ExitedWithCode(1), "no display");
}

}  // namespace
