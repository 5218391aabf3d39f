// The README's picture: ewspectrum on docs/spectrum's MODEL and INPUT, with the device
// name on standard input, as the README runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
// Page fraction of a fraction of the flux panel's height.
double flux_y(double f) { return area_y(0.5 * f); }

picture::Image readme_picture(const progtest::WorkDir& dir) {
  copy_inputs(dir);
  progtest::Options options;
  options.stdin_text = "spectrum.png\n";
  const progtest::Result r = progtest::run(EWSPECTRUM, dir, options);
  EXPECT_EQ(r.status, 0) << r.err;
  return picture::read_png((dir / "spectrum.png").string());
}

// A row of pixels without ink between the rows of two page heights (exclusive), over the
// columns of two page fractions.
bool blank_row_between(const picture::Image& image, double y_high, double y_low, double x0, double x1) {
  const int c0 = picture::page_column(image, x0), c1 = picture::page_column(image, x1);
  for (int row = picture::page_row(image, y_high) + 1; row < picture::page_row(image, y_low); ++row)
    if (image.ink_count(c0, c1, row, row + 1) == 0) return true;
  return false;
}

// Whether ink connects the rows of two page heights (8-neighbours, inside the columns of
// two page fractions): two lines of text touch when ink leads from the middle of one to
// the middle of the other.
bool ink_connects(const picture::Image& image, double y_high, double y_low, double x0, double x1) {
  const int c0 = picture::page_column(image, x0), c1 = picture::page_column(image, x1);
  const int r0 = picture::page_row(image, y_high), r1 = picture::page_row(image, y_low);
  std::vector<char> seen(static_cast<std::size_t>((c1 - c0) * (r1 - r0 + 1)), 0);
  std::vector<std::pair<int, int>> todo;
  for (int x = c0; x < c1; ++x)
    if (image.ink(x, r0)) todo.emplace_back(x, r0);
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    char& mark = seen[static_cast<std::size_t>((y - r0) * (c1 - c0) + (x - c0))];
    if (mark) continue;
    mark = 1;
    if (y == r1) return true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= c0 && nx < c1 && ny >= r0 && ny <= r1 && image.ink(nx, ny)) todo.emplace_back(nx, ny);
      }
  }
  return false;
}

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

// What makes the picture read at print size: text about as large as common plotting
// defaults draw it (2 % of the width in em), and no text crossed by ticks or touching
// other text.
TEST(Ewspectrum, ThePictureOfTheReadmeReads) {
  progtest::WorkDir dir;
  const picture::Image image = readme_picture(dir);
  ASSERT_TRUE(image.valid);
  // The x label "Wavelength" is the lowest ink of the page: from the ascenders of W, l,
  // h to the descender of g it spans about an em, at least 1.6 % of the page's width.
  const int c0 = picture::page_column(image, area_x(0.3)), c1 = picture::page_column(image, area_x(0.7));
  int bottom = image.height - 1;
  while (bottom > 0 && image.ink_count(c0, c1, bottom, bottom + 1) == 0) --bottom;
  int top = bottom;
  while (top > 0 && image.ink_count(c0, c1, top - 1, top) > 0) --top;
  EXPECT_GE(bottom - top + 1, 0.016 * image.width);

  // The captions and legends stack up from 4 % of the flux panel's height in steps of 4 %
  // (caption, observed caption, three legends): no two lines touch (the legends' sample
  // lines end before the text's columns; the caption's Å reaches above the others'
  // capitals).
  for (int k = 1; k <= 4; ++k)
    EXPECT_FALSE(ink_connects(image, flux_y(0.04 * (k + 1)), flux_y(0.04 * k), area_x(0.05), area_x(0.42))) << k;
  // The caption stays clear of the ticks of the bottom axis (at 5194.5 among them).
  EXPECT_TRUE(blank_row_between(image, flux_y(0.04), flux_y(0.0), area_x(0.05), area_x(0.42)));
  // The numbers at the edge the two panels share: the upper panel's lowest (-0.15 at its
  // very bottom) and the flux panel's 1.0 stand apart, the edge's own rows left blank.
  const double numbers_left = area_x(0.0) - 0.07, numbers_right = area_x(0.0) - 0.003;
  const double row = 1.0 / image.height;
  EXPECT_TRUE(blank_row_between(image, area_y(0.5) + 2 * row, area_y(0.5) - 2 * row, numbers_left, numbers_right));
  for (const double side : {-0.03, 0.03}) {
    const double a = area_y(0.5) + side;
    EXPECT_GT(image.ink_count(picture::page_column(image, numbers_left), picture::page_column(image, numbers_right),
                              picture::page_row(image, std::max(a, area_y(0.5))),
                              picture::page_row(image, std::min(a, area_y(0.5)))),
              0)
        << side;
  }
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

// A device that is one of the inputs, by a link of either kind, and a name the plotting
// library would rewrite ("x%n.svg" would write "x.svg"): refused before anything is
// written.
TEST(Ewspectrum, DevicesThatWouldOverwriteOrMisname) {
  namespace fs = std::filesystem;
  struct Case {
    std::string device;
    std::string link_to;  // a symbolic link to it, or with "=" in front a hard link
    std::string message;
  };
  const std::vector<Case> cases = {
      {"model.png", "MODEL", "ewspectrum: device \"model.png\" is the input file \"MODEL\"\n"},
      {"input.svg", "=INPUT", "ewspectrum: device \"input.svg\" is the input file \"INPUT\"\n"},
      {"model.pdf", "=MODEL", "ewspectrum: device \"model.pdf\" is the input file \"MODEL\"\n"},
      {"x%n.svg", "", "ewspectrum: device name \"x%n.svg\" contains \"%\", which the plotting library would rewrite\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    progtest::WorkDir dir;
    copy_inputs(dir);
    const std::string model = dir.read("MODEL"), input = dir.read("INPUT");
    dir.write("x.svg", "kept\n");
    if (!c.link_to.empty() && c.link_to[0] == '=')
      fs::create_hard_link(dir / c.link_to.substr(1), dir / c.device);
    else if (!c.link_to.empty())
      fs::create_symlink(c.link_to, dir / c.device);
    progtest::Options options;
    options.stdin_text = c.device + "\n";
    const progtest::Result r = progtest::run(EWSPECTRUM, dir, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(dir.read("MODEL") == model) << "MODEL changed";
    EXPECT_TRUE(dir.read("INPUT") == input) << "INPUT changed";
    EXPECT_EQ(dir.read("x.svg"), "kept\n");
    EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.device)), !c.link_to.empty());
  }
}

// The engine and its picture program start like every program: a standard descriptor
// they are started without gets a placeholder, so that no file they open takes its place
// ("logfile" would become standard output; the picture would take in the plotting
// library's warning on standard error). Both run as usual; without standard input
// ewspectrum has no device name to read.
TEST(EwspectrumAndEwfind, StartedWithoutAStandardDescriptorRunAsUsual) {
  struct Case {
    const char* what;
    std::string exe;
    int closed;
    int status;
    std::string err;  // checked when standard error is open
  };
  const Case cases[] = {
      {"ewfind <&-", EWFIND, 0, 0, ""},
      {"ewfind >&-", EWFIND, 1, 0, ""},
      {"ewfind 2>&-", EWFIND, 2, 0, ""},
      {"ewspectrum <&-", EWSPECTRUM, 0, 2, "read failed: unit 5, file \"standard input\": Bad file descriptor\n"},
      {"ewspectrum >&-", EWSPECTRUM, 1, 0, ""},
      // Without its configuration fontconfig warns on standard error.
      {"FONTCONFIG_FILE=/nonexistent ewspectrum 2>&-", EWSPECTRUM, 2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progtest::WorkDir dir;
    copy_inputs(dir);
    progtest::Options options;
    options.stdin_text = "spectrum.png\n";
    options.closed = {c.closed};
    if (c.closed == 2) setenv("FONTCONFIG_FILE", "/nonexistent", 1);
    const progtest::Result r = progtest::run(c.exe, dir, options);
    unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(r.status, c.status);
    if (c.closed != 2) {
      EXPECT_EQ(r.err, c.err);
    }
    if (c.closed != 1) {
      EXPECT_EQ(r.out, "");
    }
    if (c.exe == EWFIND) {
      EXPECT_EQ(dir.files(), (std::vector<std::string>{"INPUT", "MODEL", "OUTPUT", "logfile"}));
      EXPECT_EQ(progtest::lines_of(dir.read("OUTPUT")).size(), 7u);
    } else if (c.status == 0) {
      EXPECT_EQ(dir.files(), (std::vector<std::string>{"INPUT", "MODEL", "spectrum.png"}));
      EXPECT_TRUE(picture::read_png((dir / "spectrum.png").string()).valid);
    } else {
      EXPECT_EQ(dir.files(), (std::vector<std::string>{"INPUT", "MODEL"}));
    }
  }
}

// A picture that cannot be written in full (a full disk) ends the run with the failure
// report of the record I/O layer, for every kind of file.
TEST(Ewspectrum, APictureThatCannotBeWrittenIsAFailure) {
  namespace fs = std::filesystem;
  for (const std::string device : {"spectrum.png", "spectrum.svg", "spectrum.pdf"}) {
    SCOPED_TRACE(device);
    progtest::WorkDir dir;
    copy_inputs(dir);
    fs::create_symlink("/dev/full", dir / device);
    progtest::Options options;
    options.stdin_text = device + "\n";
    const progtest::Result r = progtest::run(EWSPECTRUM, dir, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "write failed: file \"" + device + "\": No space left on device\n");
    EXPECT_EQ(r.out, "");
  }
}

// Input without line ends is read no further than the record I/O layer's limit of a
// record: on standard input the layer's failure report, in the model or line file the
// engine's reader gives the same report without a unit.
TEST(Ewspectrum, InputWithoutLineEndsEndsTheRun) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::string stdin_path;
    std::string zero_file;  // linked to /dev/zero
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"< /dev/zero", "/dev/zero", "", 2,
       "read failed: unit 5, file \"standard input\", record 1: record longer than 1048576 characters\n"},
      {"MODEL", "", "MODEL", 1,
       "ewspectrum: read failed: file \"MODEL\", record 1: record longer than 1048576 characters\n"},
      {"INPUT", "", "INPUT", 1,
       "ewspectrum: read failed: file \"INPUT\", record 1: record longer than 1048576 characters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progtest::WorkDir dir;
    copy_inputs(dir);
    if (!c.zero_file.empty()) {
      fs::remove(dir / c.zero_file);
      fs::create_symlink("/dev/zero", dir / c.zero_file);
    }
    progtest::Options options;
    options.stdin_text = "spectrum.png\n";
    options.stdin_path = c.stdin_path;
    const progtest::Result r = progtest::run(EWSPECTRUM, dir, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
