// The README's picture: ewspectrum on docs/spectrum's MODEL and INPUT, with the device
// name on standard input, as the README runs it.

#include <gtest/gtest.h>

#include <string>

#include "common/testing/progtest.hpp"
#include "picture.hpp"
#include "sm_page.hpp"

namespace {

void copy_inputs(const progtest::WorkDir& dir) {
  for (const char* name : {"MODEL", "INPUT"}) dir.write(name, progtest::slurp(std::string(PICTURE_DIR) + name));
}

// Page fractions of the lower (flux) and upper (O-C) panels.
double area_x(double f) { return smplot::kAreaLeft + (smplot::kAreaRight - smplot::kAreaLeft) * f; }
double area_y(double f) { return smplot::kAreaBottom + (smplot::kAreaTop - smplot::kAreaBottom) * f; }

TEST(Ewspectrum, ThePictureOfTheReadme) {
  progtest::WorkDir dir;
  copy_inputs(dir);
  progtest::Options options;
  options.stdin_text = "spectrum.png\n";
  const progtest::Result r = progtest::run(EWSPECTRUM, dir, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"INPUT", "MODEL", "spectrum.png"}));
  const picture::Image image = picture::read_png((dir / "spectrum.png").string());
  ASSERT_TRUE(image.valid);
  // The three profiles run into the continuum (flux 1 of 0..1.05 or so) at both ends:
  // ink in the top tenth of the flux panel near its left and right edges.
  for (const double fx : {0.03, 0.97}) {
    const int x = picture::page_column(image, area_x(fx));
    EXPECT_GT(image.ink_count(x - 2, x + 3, picture::page_row(image, area_y(0.5)),
                              picture::page_row(image, area_y(0.45))),
              0)
        << fx;
  }
  // The saturated core in the middle lies in the bottom half of the flux panel, and
  // nothing is drawn between it and the continuum there.
  const int middle = picture::page_column(image, area_x(0.5));
  EXPECT_GT(image.ink_count(middle - 2, middle + 3, picture::page_row(image, area_y(0.25)),
                            picture::page_row(image, area_y(0.005))),
            0);
  EXPECT_EQ(image.ink_count(middle - 2, middle + 3, picture::page_row(image, area_y(0.4)),
                            picture::page_row(image, area_y(0.3))),
            0);
  // The O-C panel with its zero line across the upper half.
  const int zero = picture::page_row(image, area_y(0.75));
  EXPECT_GT(image.ink_count(picture::page_column(image, area_x(0.3)), picture::page_column(image, area_x(0.7)), zero - 1,
                            zero + 2),
            100);

  options.stdin_text = "spectrum.svg\n";
  EXPECT_EQ(progtest::run(EWSPECTRUM, dir, options).status, 0);
  const picture::Svg svg = picture::read_svg((dir / "spectrum.svg").string());
  EXPECT_TRUE(svg.valid);
  EXPECT_GT(svg.count("<path"), 100);  // a marker for each observed point
}

TEST(Ewspectrum, Refusals) {
  progtest::WorkDir dir;
  copy_inputs(dir);
  progtest::Result r = progtest::run(EWSPECTRUM, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ewspectrum: no device name on standard input\n");
  progtest::Options options;
  options.stdin_text = "spectrum.gif\n";
  r = progtest::run(EWSPECTRUM, dir, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("sm_device: cannot open the plotting device \"spectrum.gif\""), std::string::npos) << r.err;
}

}  // namespace
