// The spectrum plot: its call sequence for a table of cases, compared call by call with the
// sequence worked out from the records (specview_cases.cpp), what it leaves in the
// records, and the same cases drawn by PLplot into PNG and SVG files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/testing/progtest.hpp"
#include "enginelink/specview.hpp"
#include "lte_plot_blocks.hpp"
#include "picture.hpp"
#include "sm.hpp"
#include "sm_page.hpp"
#include "sm_record.hpp"
#include "specview_cases.hpp"

namespace {

using specviewtest::Scenario;
using namespace lte::blocks;

void run(const Scenario& s) {
  specviewtest::load(s);
  smplot::clear_recorded_calls();
  specview(s.kind.c_str(), static_cast<int>(s.kind.size()), s.panel.c_str(), static_cast<int>(s.panel.size()));
}

std::string trimmed(const char* text, std::size_t width) {
  std::string t(text, width);
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

const Scenario& named(const std::string& name) {
  static const std::vector<Scenario> all = specviewtest::cases();
  for (const Scenario& s : all)
    if (s.name == name) return s;
  throw std::runtime_error("no case " + name);
}

TEST(Specview, CallSequencesOfTheCases) {
  for (const Scenario& s : specviewtest::cases()) {
    SCOPED_TRACE(s.name);
    run(s);
    const specviewtest::Expected e = specviewtest::expected(s);
    const std::vector<smplot::Call>& calls = smplot::recorded_calls();
    ASSERT_EQ(calls.size(), e.calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      SCOPED_TRACE("call " + std::to_string(i) + " " + e.calls[i].name);
      EXPECT_EQ(calls[i].name, e.calls[i].name);
      EXPECT_EQ(calls[i].ints, e.calls[i].ints);
      EXPECT_EQ(calls[i].reals, e.calls[i].reals);
      EXPECT_EQ(calls[i].texts, e.calls[i].texts);
      EXPECT_EQ(calls[i].arrays, e.calls[i].arrays);
    }
    // What stays in the records: the last synthesis's residuals over the overlap and
    // nothing else of resid, the O-C half-height, the last label.
    for (int o = 1; o <= 1100; ++o) {
      const int k = o - e.o1;
      const double left = k >= 0 && k < static_cast<int>(e.resid.size()) ? e.resid[k] : 0.0;
      EXPECT_EQ(syndat.resid(o), left) << o;
    }
    EXPECT_EQ(pstuff.ocdev, e.ocdev);
    EXPECT_EQ(trimmed(chars.plabel, sizeof chars.plabel), e.plabel);
  }
}

// The values of the residual example worked out by hand: x 5000 to 5010, y 0 to 1.25,
// syntheses flat at 15/16, 14/16 and 13/16, 12 observed points 0.02 above and below the
// first.
TEST(Specview, ResidualExampleByHand) {
  run(named("kind h, device plot.png"));
  const std::vector<smplot::Call>& calls = smplot::recorded_calls();
  auto find = [&](const std::string& name, int nth) {
    for (const smplot::Call& c : calls)
      if (c.name == name && nth-- == 0) return c;
    return smplot::Call{};
  };
  // Ticks: 10/8 -> 2 by 0.5; 1.25/8 -> 0.2 by 0.05.
  EXPECT_EQ(find("sm_ticksize", 0).reals, (std::vector<double>{0.5, 2.0, 0.05, 0.2}));
  EXPECT_EQ(pstuff.xmajor, 2.0);
  EXPECT_EQ(pstuff.xminor, 0.5);
  // Legend 1 at 12 % of the height (0.15); its sample line from 5000.45 to 5000.05.
  const smplot::Call legend_line = find("sm_relocate", 0);
  ASSERT_EQ(legend_line.reals.size(), 2u);
  EXPECT_NEAR(legend_line.reals[0], 5000.45, 1e-9);
  EXPECT_NEAR(legend_line.reals[1], 0.15, 1e-12);
  EXPECT_NEAR(find("sm_draw", 0).reals[0], 5000.05, 1e-9);
  EXPECT_NEAR(find("sm_relocate", 5).reals[1], 0.25, 1e-12);  // legend 3 at 28 %
  // Observed caption at 8 % (0.1), caption at 4 % (0.05).
  EXPECT_NEAR(find("sm_relocate", 6).reals[1], 0.1, 1e-12);
  EXPECT_NEAR(find("sm_relocate", 7).reals[1], 0.05, 1e-12);
  // The O-C panel: spread 0.04 x 1.5 / 2 = 0.03, clamped to 0.05; ticks of -0.05..0.05
  // are 0.02 by 0.005 and stay in the records.
  EXPECT_EQ(pstuff.ocdev, 0.05);
  EXPECT_EQ(find("sm_limits", 1).reals, (std::vector<double>{5000.0, 5010.0, -0.05, 0.05}));
  EXPECT_DOUBLE_EQ(pstuff.ymajor, 0.02);
  EXPECT_DOUBLE_EQ(pstuff.yminor, 0.005);
  // sigma 1 = sqrt(12 x 0.0004 / 10) = 0.021909: "sigma = 0.022", its sample line from
  // 5010 - 2.4 to 5010 - 2.15 at 16 % of the panel: -0.05 + 0.16 x 0.1 = -0.034.
  EXPECT_EQ(find("sm_label", 5).texts, (std::vector<std::string>{"sigma = 0.022"}));
  const smplot::Call sigma_line = find("sm_relocate", 9);
  EXPECT_NEAR(sigma_line.reals[0], 5007.6, 1e-9);
  EXPECT_NEAR(sigma_line.reals[1], -0.034, 1e-12);
  EXPECT_NEAR(find("sm_draw", 4).reals[0], 5007.85, 1e-9);
  // Syntheses 2 and 3 lie 1/16 and 2/16 below the first: sigma 3 = sqrt(12 (0.125^2 +
  // 0.02^2) / 10) = 0.13867 at 28 % (-0.022); the label stays in plabel.
  EXPECT_EQ(find("sm_label", 7).texts, (std::vector<std::string>{"sigma = 0.139"}));
  EXPECT_NEAR(find("sm_relocate", 13).reals[1], -0.022, 1e-12);
  EXPECT_EQ(trimmed(chars.plabel, 80), "sigma = 0.139");
  for (int o = 1; o <= 12; ++o) EXPECT_NEAR(syndat.resid(o), 0.125 + (o % 2 == 1 ? 0.02 : -0.02), 1e-12) << o;
  // The flux panel's limits are set again last.
  EXPECT_EQ(calls.back().name, "sm_limits");
  EXPECT_EQ(calls.back().reals, (std::vector<double>{5000.0, 5010.0, 0.0, 1.25}));
}

TEST(Specview, HalfHeightClampsAndWavenumbers) {
  const std::pair<const char*, double> spans[] = {
      {"residuals spanning 0.020000", 0.05}, {"residuals spanning 1.000000", 0.3}, {"residuals spanning 0.200000", 0.15}};
  for (const auto& [name, dev] : spans) {
    run(named(name));
    EXPECT_NEAR(pstuff.ocdev, dev, 1e-12) << name;
  }
  run(named("xstart > xend"));
  const std::vector<smplot::Call>& calls = smplot::recorded_calls();
  EXPECT_EQ(calls.front().reals, (std::vector<double>{5000.0, 5010.0, 0.0, 1.25}));
  EXPECT_EQ(calls[7].texts, (std::vector<std::string>{"Wavenumber"}));
  // The O-C panel keeps the stored order: its x axis runs from 5010 down to 5000.
  std::vector<std::vector<double>> limits;
  for (const smplot::Call& c : calls)
    if (c.name == "sm_limits") limits.push_back(c.reals);
  ASSERT_EQ(limits.size(), 3u);
  EXPECT_EQ(limits[1], (std::vector<double>{5010.0, 5000.0, -0.05, 0.05}));
  run(named("xstart = xend"));
  EXPECT_EQ(smplot::recorded_calls()[7].texts, (std::vector<std::string>{"Wavenumber"}));
  // The sigma labels of five syntheses at 16, 22, 28, 34 and 40 % of the O-C panel.
  run(named("five syntheses"));
  std::vector<double> heights;
  for (const smplot::Call& c : smplot::recorded_calls()) {
    if (c.name == "sm_draw" && c.reals[0] > 5007.0 && c.reals[0] < 5009.0) heights.push_back(c.reals[1]);
  }
  ASSERT_EQ(heights.size(), 5u);
  for (int j = 0; j < 5; ++j) EXPECT_NEAR((heights[j] + 0.05) / 0.1, 0.16 + 0.06 * j, 1e-12) << j;
}

// No observed point in range (lobs1 = lobs2 + 1), both ends inside the synthetic range:
// the markers are asked for with a count of 0, and the O-C panel is drawn from no
// residuals at the smallest half-height, 0.05, each sigma without a value.
TEST(Specview, EmptyObservedRange) {
  run(named("lobs1 = lobs2 + 1"));
  const std::vector<smplot::Call>& calls = smplot::recorded_calls();
  auto count = [&](const std::string& name) {
    return std::count_if(calls.begin(), calls.end(), [&](const smplot::Call& c) { return c.name == name; });
  };
  auto at = std::find_if(calls.begin(), calls.end(), [](const smplot::Call& c) { return c.name == "sm_ptype"; });
  ASSERT_NE(at, calls.end());
  EXPECT_EQ(at->arrays, (std::vector<std::vector<double>>{{43.0}}));
  ASSERT_EQ((at + 1)->name, "sm_points");
  EXPECT_EQ((at + 1)->ints, (std::vector<int>{0}));
  EXPECT_EQ(count("sm_box"), 2);
  EXPECT_EQ(pstuff.ocdev, 0.05);
  std::vector<int> conn_counts;  // the two syntheses, then their residual curves
  for (const smplot::Call& c : calls)
    if (c.name == "sm_conn") conn_counts.push_back(c.ints[0]);
  EXPECT_EQ(conn_counts, (std::vector<int>{11, 11, 0, 0}));
  EXPECT_EQ(trimmed(chars.plabel, 80), "sigma =******");
  for (int o = 1; o <= 12; ++o) EXPECT_EQ(syndat.resid(o), 0.0) << o;

  // Without a point before the range's end (lobs2 0) the overlap cannot be tested: the
  // markers with a count of 0, no O-C panel. A range ending two points before its start
  // draws no markers at all.
  run(named("lobs1 1, lobs2 0"));
  EXPECT_EQ(count("sm_points"), 1);
  EXPECT_EQ(count("sm_box"), 1);
  run(named("lobs1 > lobs2 + 1"));
  EXPECT_EQ(count("sm_points"), 0);
  EXPECT_EQ(count("sm_box"), 1);
}

// ---- drawn by PLplot ------------------------------------------------------------------------

// Fractions of the page for a point of the flux panel and of the O-C panel.
struct PagePoint {
  double x, y;
};
PagePoint flux_point(const Scenario& s, double x, double y) {
  const double left = std::min(s.xstart, s.xend);
  const double fx = (x - left) / std::fabs(s.xend - s.xstart);
  double fy = (y - s.ybot) / (s.ytop - s.ybot);
  if (s.panel != "n") fy *= 0.5;
  return {smplot::kAreaLeft + (smplot::kAreaRight - smplot::kAreaLeft) * fx,
          smplot::kAreaBottom + (smplot::kAreaTop - smplot::kAreaBottom) * fy};
}
// fraction_of_height: -1 at the O-C panel's bottom, 1 at its top.
PagePoint oc_point(const Scenario& s, double x, double fraction_of_height) {
  const double fx = (x - s.xstart) / (s.xend - s.xstart);
  return {smplot::kAreaLeft + (smplot::kAreaRight - smplot::kAreaLeft) * fx,
          smplot::kAreaBottom + (smplot::kAreaTop - smplot::kAreaBottom) * (0.75 + 0.25 * fraction_of_height)};
}

bool ink_near(const picture::Image& image, PagePoint p, bool want_red = false) {
  const int x = picture::page_column(image, p.x);
  const int y = picture::page_row(image, p.y);
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      if (want_red ? image.red(x + dx, y + dy) : image.ink(x + dx, y + dy)) return true;
  return false;
}

void draw(const Scenario& s, const std::string& file) {
  const int length = static_cast<int>(file.size());
  sm_device(file.c_str(), length);
  run(s);
  sm_close();
}

TEST(SpecviewDrawn, PngAndSvgOfTheCases) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  int index = 0;
  for (const Scenario& s : specviewtest::cases()) {
    SCOPED_TRACE(s.name);
    const std::string stem = "case" + std::to_string(index++);
    draw(s, stem + ".svg");
    const picture::Svg svg = picture::read_svg((dir / (stem + ".svg")).string());
    EXPECT_TRUE(svg.valid);
    EXPECT_GT(svg.count("<path"), 10);
    draw(s, stem + ".png");
    const specviewtest::Expected e = specviewtest::expected(s);
    const picture::Image image = picture::read_png((dir / (stem + ".png")).string());
    ASSERT_TRUE(image.valid);
    bool curves = false, markers = false, line = false, oc = false;
    for (const smplot::Call& c : e.calls) {
      curves |= c.name == "sm_conn" && !c.arrays[0].empty() && c.arrays[1] != e.resid && oc == false &&
                c.arrays[0].size() < 1000;
      markers |= c.name == "sm_points" && !c.arrays[0].empty();
      line |= c.name == "sm_conn" && c.arrays[0].size() == 1000;
      oc |= c.name == "sm_window" && c.ints[3] == 2;
    }
    if (s.xstart == s.xend) continue;  // nowhere to look on an axis of zero width
    if (curves) {  // the first synthesis in the middle of its range
      const std::size_t mid = s.xsyn.size() / 2;
      EXPECT_TRUE(ink_near(image, flux_point(s, s.xsyn[mid], s.ysyn[0][mid]), s.kind == "other" &&
                                                                                   (s.device == "x11" || s.device == "X11")));
    }
    if (markers || line) {
      const int first = s.lobs1 == specviewtest::kDefault ? 1 : s.lobs1;  // its second point
      EXPECT_TRUE(ink_near(image, flux_point(s, s.xobs[first], s.yobs[first])));
    }
    if (oc) {  // the zero line, and the first synthesis's second residual (a solid line)
      EXPECT_TRUE(ink_near(image, oc_point(s, 0.5 * (s.xstart + s.xend), 0.0)));
      const smplot::Call& first = *std::find_if(e.calls.begin(), e.calls.end(), [&](const smplot::Call& c) {
        return c.name == "sm_conn" && &c > &*std::find_if(e.calls.begin(), e.calls.end(), [](const smplot::Call& w) {
                 return w.name == "sm_window" && w.ints[3] == 2;
               });
      });
      if (first.arrays[1].size() >= 2 && std::fabs(first.arrays[1][1]) < e.ocdev) {
        EXPECT_TRUE(ink_near(image, oc_point(s, first.arrays[0][1], first.arrays[1][1] / e.ocdev)));
      }
    } else if (s.panel != "n") {  // an empty upper half
      EXPECT_EQ(image.ink_count(picture::page_column(image, 0.3), picture::page_column(image, 0.9),
                                picture::page_row(image, 0.85), picture::page_row(image, 0.6)),
                0);
    }
  }
}

}  // namespace
