#include "lte_line_file.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "common/edit.hpp"
#include "lte_damping.hpp"
#include "lte_fields.hpp"

namespace lte {

namespace {

// Below 1000 A the fits of the H- opacities lose their validity and metal photoionisation,
// which this engine leaves out, takes over; beyond 20 microns H- free-free is extrapolated.
constexpr double kMinWavelength = 1000.0;
constexpr double kMaxWavelength = 200000.0;

std::string format_code(double code) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", code);
  return text;
}

std::string format_number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

const char* roman(int stage) {
  static const char* const names[] = {"?", "I", "II", "III", "IV", "V"};
  return (stage >= 1 && stage <= 5) ? names[stage] : "?";
}

// Whether a token starts the way a number does: a digit, or a sign or a point before one.
bool begins_as_number(std::string_view token) {
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
  if (!token.empty() && token[0] == '.') token.remove_prefix(1);
  return !token.empty() && token[0] >= '0' && token[0] <= '9';
}

// The sixth field of the line record, read by the record I/O layer's free-format rules:
// a D exponent as an E, a value beyond the range of a double as an infinity, NaN and
// Inf as such (check_line refuses what is not finite). 0 when the field is absent or a
// word, which ends the numbers; a word that spells NaN or an infinity in the C library's
// way ("nan(1)") is read as that value too. A field that begins as a number but is none
// ("2O7.253", "0x1p3") is refused.
double damping_number(std::string_view token, const std::string& name) {
  if (token.empty()) return 0.0;
  if (const auto value = rio::parse_double_token(token)) return *value;
  if (begins_as_number(token))
    throw InputError(name + " record 2: damping number \"" + std::string(token) + "\" is not a number");
  return non_finite_number(token).value_or(0.0);
}

}  // namespace

int nearest(double x) { return static_cast<int>(x >= 0.0 ? x + 0.5 : x - 0.5); }

Line parse_line(const std::vector<std::string>& records, const std::string& name) {
  if (records.size() < 2) throw InputError(name + ": no line record (record 2)");
  const std::string& record = records[1];
  Line line;
  const std::string_view id = columns(record, 1, 5);
  const auto last = id.find_last_not_of(' ');
  line.id = last == std::string_view::npos ? std::string() : std::string(id.substr(0, last + 1));

  std::array<double, 5> v{};
  const std::string_view numbers = columns(record, 6, 80);
  const NumberScan scan = scan_numbers(numbers, v.data(), 5);
  if (scan.count < 4)
    throw InputError(name + " record 2: expected wavelength, species code, excitation potential and "
                            "log gf from column 6");
  line.wavelength = v[0];
  line.species = v[1];
  line.excitation = v[2];
  line.loggf = v[3];
  if (scan.count == 5) {
    std::size_t pos = scan.end;
    line.damping = damping_number(next_token(numbers, pos), name);
  }
  return line;
}

Line read_line_file(const std::string& path) { return parse_line(read_records(path), path); }

void check_line(Line& line, const AtomicData& data, const std::string& name) {
  const std::string where = name + " record 2: ";
  if (!(line.wavelength >= kMinWavelength && line.wavelength <= kMaxWavelength))
    throw InputError(where + "wavelength outside 1000 .. 200000 A");
  if (line.species >= 100.0)
    throw InputError(where + "species " + format_code(line.species) +
                     " is a molecule; this engine computes atomic lines only");
  // The integer part of the code is the element, as the routines linked into the engine
  // read it; its tenths name the stage.
  if (!(line.species >= 1.0 && line.species < kMaxElement + 1.0))
    throw InputError(where + "species code " + format_code(line.species) + " names no element");
  const int z = static_cast<int>(line.species);
  const int stage = nearest((line.species - z) * 10.0) + 1;
  const std::string symbol(data.symbol(z));
  if (stage < 1 || stage > kMaxStage || !data.has_line_stage(z, stage))
    throw InputError(where + "no atomic data for species " + format_code(line.species) + " (" +
                     (symbol.empty() ? "Z=" + std::to_string(z) : symbol) + " " + roman(stage) + ")");
  if (!(line.excitation >= 0.0 && line.excitation < data.ionisation_energy(z, stage)))
    throw InputError(where + "excitation potential must lie between 0 and the ionisation energy of " +
                     symbol + " " + roman(stage));
  if (!(std::fabs(line.loggf) < 30.0)) throw InputError(where + "log gf out of range");
  if (!std::isfinite(line.damping))
    throw InputError(where + "damping number " + format_number(line.damping) + " is not a finite number");
  if (damping_form(line.damping) == DampingForm::abo && std::floor(line.damping) > kAboMaxCrossSection)
    throw InputError(where + "damping number " + format_number(line.damping) +
                     " gives an Anstee-Barklem-O'Mara cross-section above 10^4 a0^2");
  line.element = z;
  line.stage = stage;
}

}  // namespace lte
