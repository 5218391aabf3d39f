// The plotting library over PLplot: the record of the calls, and what the file devices
// draw where. Pixel positions follow from the page geometry (sm_page.hpp): a window's
// user coordinates map linearly onto its share of the plotting area.

#include <gtest/gtest.h>

#include <cstdlib>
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
  EXPECT_EQ(image.width, smplot::kPageWidth);
  EXPECT_EQ(image.height, smplot::kPageHeight);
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

TEST(PlotDevicesDeathTest, DevicesThatCannotBeOpened) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  EXPECT_EXIT(text_call(sm_device, "plot.gif"), ::testing::ExitedWithCode(1),
              "sm_device: cannot open the plotting device \"plot.gif\": not a file name ending in .png, .svg or .pdf");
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
