#include "pelko.hpp"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "common/recio.hpp"
#include "lte_atomic_data.hpp"
#include "lte_blocks.hpp"
#include "lte_damping.hpp"
#include "lte_fields.hpp"
#include "lte_line_file.hpp"
#include "lte_model_file.hpp"
#include "lte_strong_line.hpp"
#include "lte_synthesis.hpp"

namespace {

bool g_failed = true;

constexpr const char* kModelName = "MODEL";
constexpr const char* kInputName = "INPUT";
constexpr const char* kOutputName = "OUTPUT";
constexpr const char* kOutputPartial = "OUTPUT.partial";
constexpr const char* kLogName = "logfile";

// Columns 1-52 of a value record hold a label; the two numbers follow in columns 53-75.
constexpr std::size_t kLabelWidth = 52;
constexpr std::size_t kValueWidth = 23;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char text[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// The equivalent width and the flux as 23 characters that a free-format read of columns
// 53-75 returns in that order, for every finite value.
std::string value_field(double ew, double flux) {
  std::string a = std::fabs(ew) < 999999.0 ? format("%11.4f", ew) : format("%11.4E", ew);
  std::string b = format("%11.4E", flux);
  if (a.size() > 11) a = format("%11.3E", ew);   // three-digit exponents
  if (b.size() > 11) b = format("%11.3E", flux);
  return a + " " + b;
}

std::string value_record(const char* label, double ew, double flux) {
  std::string record(label);
  record.resize(kLabelWidth, ' ');
  return record + value_field(ew, flux);
}

// Writes text over the file at path, reusing the file if it exists. Creating, truncating
// or deleting a file costs far more on some file systems than overwriting one in place,
// and the drivers run the engine thousands of times in the same directory.
bool overwrite_file(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == text.size() && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
  return ::close(fd) == 0 && ok;
}

// The readable log "logfile", on the engine's log unit, where the routines linked into
// the engine print their tables too. Opening without a status overwrites the file of an
// earlier run in place, and closing cuts it after the last record written.
void log_line(const std::string& text) {
  static const rio::Layout line("(a)");
  rio::write(lte::kLogUnit, line, text);
}

const char* roman(int stage) { return stage == 1 ? "I" : stage == 2 ? "II" : "III"; }

void write_log_input(const lte::Atmosphere& atm, const lte::Line& line, const lte::AtomicData& data) {
  const std::string symbol(data.symbol(line.element));
  log_line("Model atmosphere");
  log_line(format("  title            %s", atm.title.c_str()));
  log_line(format("  depth points     %d", atm.nlayer));
  log_line(format("  microturbulence  %.2f km/s", atm.microturbulence_kms));
  log_line(format("  [M/H]            %.2f", atm.metallicity));
  for (const auto& [z, value] : atm.abundances)
    log_line(format("  abundance set    Z = %d (%s): log eps = %.4f", z, std::string(data.symbol(z)).c_str(), value));
  log_line("Line");
  log_line(format("  id %-5s  %s %s  wavelength %.3f A  species %.1f  chi %.3f eV  log gf %.3f", line.id.c_str(),
                  symbol.c_str(), roman(line.stage), line.wavelength, line.species, line.excitation, line.loggf));
  static const char* const forms[] = {"none: 1.4 x Unsoeld's width, or broadfix's recipe", "C6",
                                      "log gamma6 at 10^4 K", "Anstee-Barklem-O'Mara sigma.alpha",
                                      "factor on Unsoeld's width"};
  log_line(format("  damping number %g (%s)", line.damping, forms[static_cast<int>(lte::damping_form(line.damping))]));
}

void write_log_result(const lte::Atmosphere& atm, const lte::Line& line, const lte::Synthesis& s,
                      const lte::AtomicData& data) {
  const lte::LineSolution& sol = s.solution;
  const lte::ContinuumOpacity& k = s.reference_continuum;
  const int r = s.reference_layer;
  log_line(format("  log eps(%s) = %.4f (H = 12)", std::string(data.symbol(line.element)).c_str(), s.abundance));
  log_line(format("Continuum at tau_c = %.3f (layer %d: T = %.1f K, log RHOX = %.3f)", sol.tau_c[r], r + 1,
                  atm.temperature[r], std::log10(atm.rhox[r])));
  log_line(format("  opacity cm^2/g: total %.4e  H- bf %.4e  H- ff %.4e  H bf %.4e  H ff %.4e", k.total(),
                  k.hminus_bf, k.hminus_ff, k.h_bf, k.h_ff));
  log_line(format("                  H2+ bf %.4e  H2+ ff %.4e  He- ff %.4e  metal bf %.4e", k.h2plus_bf, k.h2plus_ff,
                  k.heminus_ff, k.metal_bf));
  log_line(format("                  electron scattering %.4e  H Rayleigh %.4e (scattering: S = (kB + sJ)/(k + s))",
                  k.electron, k.rayleigh));
  log_line(format("  van der Waals C6 %.4e cm^6 s^-1", strong.c6[0]));
  log_line(format("  line-centre to continuum opacity %.4e  Doppler width %.4f A  damping a %.4e",
                  s.formation.kappa_line[r] * lte::voigt(s.formation.damping[r], 0.0) / s.formation.kappa_c[r],
                  s.formation.doppler[r], s.formation.damping[r]));
  log_line("Result");
  log_line(format("  line-centre depth 1 - F/Fc  %.6f", sol.central_depth));
  log_line(format("  equivalent width            %.4f mA  (log W/lambda = %.3f)", sol.equivalent_width,
                  sol.equivalent_width > 0 ? std::log10(sol.equivalent_width * 1e-3 / line.wavelength) : -99.0));
  log_line(format("  continuum flux F_lambda     %.5e erg s^-1 cm^-2 A^-1", s.flux_per_angstrom));
  log_line(format("  wavelength points           %d", sol.points));
  log_line(format("  fluxes solved with scattering %d (continuum and line; S = eps B + (1 - eps) J)",
                  sol.scattering_solutions));
}

// Writes the whole of OUTPUT under another name and renames it, so that OUTPUT appears
// complete or not at all.
void write_output(const lte::Atmosphere& atm, const lte::Line& line, const lte::Synthesis& s,
                  const lte::AtomicData& data) {
  const double ew = s.solution.equivalent_width;
  const double flux = s.flux_per_angstrom;
  const std::string symbol = std::string(data.symbol(line.element)) + " " + roman(line.stage);
  const std::string records[] = {
      " pelko substitute LTE engine: equivalent width of one line",
      format(" Model: %.70s", atm.title.c_str()),
      format(" Depth points %3d   vt %6.2f km/s   [M/H] %6.2f", atm.nlayer, atm.microturbulence_kms,
             atm.metallicity),
      format(" Line %-5s %-7s %10.3f A  species %5.1f  chi %6.3f eV  log gf %7.3f", line.id.c_str(),
             symbol.c_str(), line.wavelength, line.species, line.excitation, line.loggf),
      format(" log eps = %8.4f   line-centre depth %8.5f", s.abundance, s.solution.central_depth),
      value_record(" EW (mA) and continuum flux (erg/s/cm2/A):", ew, flux),
      value_record(" EW (mA) and continuum flux, repeated:", ew, flux),
  };
  if (records[5].size() != kLabelWidth + kValueWidth || records[6].size() != kLabelWidth + kValueWidth)
    throw std::runtime_error("OUTPUT: value record does not fit in 75 columns");
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  if (!overwrite_file(kOutputPartial, text))
    throw std::runtime_error(std::string(kOutputPartial) + ": " + std::strerror(errno));
  if (std::rename(kOutputPartial, kOutputName) != 0)
    throw std::runtime_error(std::string("OUTPUT: ") + std::strerror(errno));
}

// Moves an OUTPUT of an earlier run out of the way: the drivers copy whatever OUTPUT they
// find after a run, so it must not survive a failed one. The file is kept under the
// partial name to be overwritten by this run's output.
bool retire_old_output() {
  if (std::rename(kOutputName, kOutputPartial) == 0 || errno == ENOENT) return true;
  return ::unlink(kOutputName) == 0 || errno == ENOENT;
}

}  // namespace

bool pelko_failed() { return g_failed; }

void pelko() {
  g_failed = true;
  if (!retire_old_output()) {
    std::fprintf(stderr, "pelko: cannot remove old %s: %s\n", kOutputName, std::strerror(errno));
    return;
  }
  rio::open(lte::kLogUnit, kLogName);
  log_line("pelko substitute LTE engine: equivalent width of one line");
  try {
    const lte::AtomicData& data = lte::atomic_data();
    const lte::Atmosphere atm = lte::read_model_file(kModelName);
    lte::Line line = lte::read_line_file(kInputName);
    lte::check_line(line, data, kInputName);
    write_log_input(atm, line, data);
    const lte::Synthesis s = lte::synthesize(atm, line, data);
    if (!std::isfinite(s.solution.equivalent_width) || !std::isfinite(s.flux_per_angstrom) ||
        !(s.flux_per_angstrom > 0.0))
      throw std::runtime_error("no finite equivalent width or continuum flux for this model and line");
    write_log_result(atm, line, s, data);
    write_output(atm, line, s, data);
    g_failed = false;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelko: %s\n", e.what());
    log_line(std::string("FAILED: ") + e.what());
    ::unlink(kOutputPartial);
  }
  rio::close(lte::kLogUnit);
}
