// ewspectrum: the engine's picture of one line. Reads "MODEL" and "INPUT" as ewfind does,
// computes the line's normalised profile at three abundances of its element (the model's
// own and 0.3 dex either side), makes an observed-like spectrum from the middle profile
// with noise of S/N 100, fills the plot records and calls the plot routine `specview`
// between opening and closing the device named on the first line of standard input. A
// picture file that cannot be written in full ends the run with the record I/O layer's
// failure report.
// Texts are UTF-8 (Å, χ, ε), which the plotting library's cairo devices draw.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "enginelink/specview.hpp"
#include "lte_atomic_data.hpp"
#include "lte_blocks.hpp"
#include "lte_composition.hpp"
#include "lte_line_file.hpp"
#include "lte_model_file.hpp"
#include "lte_plot_blocks.hpp"
#include "lte_profile.hpp"
#include "sm.hpp"

namespace {

using namespace lte::blocks;

constexpr double kHalfRange = 1.0;         // Å either side of the line centre
constexpr double kSyntheticStep = 0.01;    // Å
constexpr double kObservedStep = 0.02;     // Å
constexpr double kAbundanceStep = 0.3;     // dex
constexpr double kNoise = 0.01;            // S/N 100
constexpr unsigned kNoiseSeed = 13;        // the same picture on every run
constexpr double kCaptionShare = 0.12;     // of the flux panel's height, under the captions' tops

void put_text(char* field, std::size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

std::vector<double> wavelengths(double centre, double step) {
  std::vector<double> w;
  const int n = static_cast<int>(std::lround(kHalfRange / step));
  for (int i = -n; i <= n; ++i) w.push_back(centre + i * step);
  return w;
}

// Normal deviates by the Box-Muller transform on the standard Mersenne Twister, whose
// sequence is fixed by the C++ standard (std::normal_distribution's is not).
class Noise {
 public:
  explicit Noise(unsigned seed) : engine_(seed) {}
  double next() {
    const double u1 = (engine_() + 0.5) / 4294967296.0;
    const double u2 = (engine_() + 0.5) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }

 private:
  std::mt19937 engine_;
};

// A device that would overwrite an input, or whose name the plotting library would not
// use as given: it reads "%n" in a file name as a family member number ("x%n.svg" writes
// "x.svg"). An input is recognised by its file identity, so that links of either kind
// to it are refused too. The screen devices write no file.
bool refuse_device(const std::string& device) {
  if (device.find('%') != std::string::npos) {
    std::fprintf(stderr, "ewspectrum: device name \"%s\" contains \"%%\", which the plotting library would rewrite\n",
                 device.c_str());
    return true;
  }
  if (device == "x11" || device == "X11") return false;
  struct stat target;
  if (stat(device.c_str(), &target) != 0) return false;
  for (const char* input : {"MODEL", "INPUT"}) {
    struct stat file;
    if (stat(input, &file) == 0 && file.st_dev == target.st_dev && file.st_ino == target.st_ino) {
      std::fprintf(stderr, "ewspectrum: device \"%s\" is the input file \"%s\"\n", device.c_str(), input);
      return true;
    }
  }
  return false;
}

int run() {
  // Through the record I/O layer, whose record limit bounds a line without an end.
  std::string device;
  if (!rio::read_record_eof(5, device) || device.find_first_not_of(' ') == std::string::npos) {
    std::fprintf(stderr, "ewspectrum: no device name on standard input\n");
    return 1;
  }
  device = device.substr(device.find_first_not_of(' '));
  device = device.substr(0, device.find_last_not_of(" \r") + 1);
  if (device.size() > kDeviceLength) {
    std::fprintf(stderr, "ewspectrum: device name longer than %d characters\n", kDeviceLength);
    return 1;
  }
  if (refuse_device(device)) return 1;

  const lte::AtomicData& data = lte::atomic_data();
  const lte::Atmosphere atm = lte::read_model_file("MODEL");
  lte::Line line = lte::read_line_file("INPUT");
  lte::check_line(line, data, "INPUT");
  const double own = lte::Composition::scaled_solar(atm.metallicity, atm.abundances).log_eps[line.element];
  const double abundances[3] = {own - kAbundanceStep, own, own + kAbundanceStep};

  const std::vector<double> xs = wavelengths(line.wavelength, kSyntheticStep);
  const std::vector<double> xo = wavelengths(line.wavelength, kObservedStep);
  std::memset(&pstuff, 0, sizeof pstuff);
  std::memset(&syndat, 0, sizeof syndat);
  std::memset(&chars, 0, sizeof chars);
  double deepest = 1.0;
  const std::string symbol(data.symbol(line.element));
  for (int k = 1; k <= 3; ++k) {
    const std::vector<double> flux = lte::line_profile(atm, line, abundances[k - 1], data, xs);
    for (std::size_t i = 0; i < xs.size(); ++i) syndat.ysyn(static_cast<int>(i) + 1, k) = flux[i];
    deepest = std::min(deepest, *std::min_element(flux.begin(), flux.end()));
    put_text(legend(k), kTextLength, "log ε(" + symbol + ") = " + format("%.2f", abundances[k - 1]));
  }
  for (std::size_t i = 0; i < xs.size(); ++i) syndat.xsyn(static_cast<int>(i) + 1) = xs[i];
  const std::vector<double> middle = lte::line_profile(atm, line, own, data, xo);
  Noise noise(kNoiseSeed);
  for (std::size_t o = 0; o < xo.size(); ++o) {
    pstuff.xobs(static_cast<int>(o) + 1) = xo[o];
    pstuff.yobs(static_cast<int>(o) + 1) = middle[o] + kNoise * noise.next();
  }

  pstuff.xstart = xs.front();
  pstuff.xend = xs.back();
  // The plot writes its two captions at 4 % and 8 % of the flux panel's height from its
  // left end, across the line's core in the middle: the axis reaches far enough below the
  // deepest point that the core stays above them.
  pstuff.ytop = 1.05;
  const double below_captions = (deepest - kCaptionShare * pstuff.ytop) / (1.0 - kCaptionShare);
  pstuff.ybot = std::floor(10.0 * std::min(deepest - 0.05, below_captions)) / 10.0;
  pstuff.nsyn = 3;
  pstuff.npsyn = static_cast<int>(xs.size());
  pstuff.lobs1 = 1;
  pstuff.lobs2 = static_cast<int>(xo.size());
  put_text(pstuff.device, kDeviceLength, device);
  atmos.iplot = 2;
  put_text(chars.caption, kTextLength,
           line.id + format(" %.3f Å, χ %.3f eV, log gf %.3f", line.wavelength, line.excitation, line.loggf) +
               format("; model [M/H] %.2f", atm.metallicity));
  put_text(chars.obscap, kTextLength, "observed-like: the middle profile with noise, S/N 100");

  const int device_length = kDeviceLength;
  sm_device(pstuff.device, device_length);
  const int one = 1;
  specview("h", one, "o", one);
  if (const int err = sm_close(); err != 0) rio::fail("write", rio::kNoUnit, device, std::strerror(err));
  return 0;
}

}  // namespace

int main() {
  rio::program([] {
    try {
      if (run() != 0) rio::error_stop();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ewspectrum: %s\n", e.what());
      rio::error_stop();
    }
  });
}
