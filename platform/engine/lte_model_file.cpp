/*
 * Turns the records of a model file into a checked Atmosphere. Parsing is one forward pass: four
 * leading records, the depth records, then microturbulence, NATOMS, the atom records and NMOL,
 * with the index r carried from one section to the next. The number of depth records is found by
 * scanning and then compared with the declared count, and the layers are checked physically only
 * after that. The first failure throws InputError, so a caller never receives a partly filled
 * model.
 */
#include "lte_model_file.hpp"

#include <cmath>
#include <string_view>

#include "lte_atomic_data.hpp"
#include "lte_fields.hpp"
#include "lte_physics.hpp"

namespace lte {

namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A prefix test after leading blanks, so "NATOMS8" matches as well as "NATOMS  8"; the atom
// count's field starts right after the word, in column 7.
bool starts_with_word(std::string_view record, std::string_view word) {
  return trim(record).substr(0, word.size()) == word;
}

// record is the zero-based index into the vector; the message shows it counted from 1.
[[noreturn]] void fail(const std::string& name, std::size_t record, const std::string& what) {
  throw InputError(name + " record " + std::to_string(record + 1) + ": " + what);
}

// Depth records carry RHOX, T, P and XNE in columns 1-44; anything after column 44 (the
// rest of a Kurucz grid line) is not part of the record.
constexpr int kDepthColumns = 44;

}  // namespace

Atmosphere parse_model(const std::vector<std::string>& records, const std::string& name) {
  Atmosphere atm;
  const std::size_t n = records.size();
  // Has to run before each first access to records[index], since it turns a file that ends early
  // into an InputError instead of an out-of-range read.
  auto need = [&](std::size_t index, const char* what) {
    if (index >= n) throw InputError(name + ": ends before " + what + " (record " + std::to_string(index + 1) + ")");
  };

  need(0, "the model type");
  if (!starts_with_word(records[0], "KURTYPE"))
    fail(name, 0, "model type is not KURTYPE: \"" + std::string(trim(records[0])) + "\"");
  need(1, "the title");
  atm.title = std::string(trim(records[1]));

  need(2, "the depth-point count");
  // A blank field reads as 0 and passes here; the comparison with the records found, or the
  // two-point minimum, refuses it later.
  const auto count = parse_integer_field(columns(records[2], 1, 15));
  if (!count) fail(name, 2, "depth-point count in columns 1-15 is not an integer");
  need(3, "the reference wavelength");
  {
    // Read only to check that a number is there; the value is not stored.
    double reference = 0.0;
    if (scan_numbers(records[3], &reference, 1).count != 1) fail(name, 3, "reference wavelength is not a number");
  }

  // Depth records are the records with four numbers; the microturbulence record that ends
  // them has one.
  std::size_t r = 4;
  int found = 0;
  // Kept outside the loop because the scan that ended it is needed to tell a damaged depth record
  // from the normal end.
  NumberScan last;
  for (; r < n; ++r) {
    std::array<double, 4> v{};
    last = scan_numbers(columns(records[r], 1, kDepthColumns), v.data(), 4);
    if (last.count < 4) break;
    if (found < kMaxLayers) {
      atm.rhox[found] = v[0];
      atm.temperature[found] = v[1];
      atm.pressure[found] = v[2];
      atm.electrons[found] = v[3];
    }
    // Counts on past kMaxLayers without storing, so that a file declaring and holding 80 points is
    // reported with its true number rather than as a count mismatch.
    ++found;
  }
  // A depth record with a value that is not a number ends the depth records early: when
  // the count wants more of them, that value is the fault, not the count.
  if (found < *count && r < n && last.stopped_at_text &&
      (last.count > 0 || non_finite_number(last.stop_token).has_value())) {
    // last.count is the number of values converted before the bad one, and so the index of its
    // field: "5.1 6000 xx" has count 2 and names the gas pressure. A record that opens with an
    // ordinary word has count 0 and goes on to the count comparison below.
    static const char* const kDepthFields[] = {"RHOX", "temperature", "gas pressure", "electron density"};
    fail(name, r,
         std::string(kDepthFields[last.count]) + " \"" + std::string(last.stop_token) + "\" is not " +
             (non_finite_number(last.stop_token).has_value() ? "a finite number" : "a number"));
  }
  if (found != *count)
    throw InputError(name + ": record 3 gives " + std::to_string(*count) + " depth points but " +
                     std::to_string(found) + " depth records follow");
  if (found > kMaxLayers)
    throw InputError(name + ": " + std::to_string(found) + " depth points, more than the " +
                     std::to_string(kMaxLayers) + " the engine holds");
  if (found < 2) throw InputError(name + ": fewer than 2 depth points");
  atm.nlayer = found;

  for (int i = 0; i < found; ++i) {
    // Four records precede the depth points, so layer 0 is index 4 and is reported as record 5.
    const std::size_t rec = 4 + static_cast<std::size_t>(i);
    // The i > 0 test guards the access to the layer above, which the first layer lacks.
    if (!(atm.rhox[i] > 0.0) || (i > 0 && !(atm.rhox[i] > atm.rhox[i - 1])))
      fail(name, rec, "RHOX must be positive and increase with depth");
    if (!(atm.temperature[i] >= 500.0 && atm.temperature[i] <= 1.0e6))
      fail(name, rec, "temperature outside 500 K .. 10^6 K");
    if (!(atm.pressure[i] > 0.0)) fail(name, rec, "gas pressure must be positive");
    if (!(atm.electrons[i] > 0.0)) fail(name, rec, "electron density must be positive");
    // Total particle density from the ideal gas law: P = 1e5 at 6000 K gives about 1.2e17 cm^-3,
    // which the electrons alone must stay below.
    const double particles = atm.pressure[i] / (kBoltzmann * atm.temperature[i]);
    if (!(atm.electrons[i] < particles))
      fail(name, rec, "electron density exceeds the particle density P/kT");
  }

  // r still points at the record that ended the depth loop, or equals n when the file stopped
  // there.
  need(r, "the microturbulence");
  {
    double v[2] = {0.0, 0.0};
    // Asks for two numbers although one is wanted, so that a surplus shows: "2.0 1.0" gives count
    // 2 and "2.0 km/s" stops at text, and both are refused.
    const NumberScan scan = scan_numbers(records[r], v, 2);
    if (scan.count != 1 || scan.stopped_at_text) fail(name, r, "expected the microturbulence (one number, km/s)");
    if (!(v[0] >= 0.0 && v[0] <= 100.0)) fail(name, r, "microturbulence outside 0 .. 100 km/s");
    atm.microturbulence_kms = v[0];
  }
  ++r;

  need(r, "the NATOMS record");
  if (!starts_with_word(records[r], "NATOMS")) fail(name, r, "expected the NATOMS record");
  const auto natoms = parse_integer_field(columns(records[r], 7, 15));
  if (!natoms || *natoms < 0 || *natoms > kMaxElement) fail(name, r, "atom count in columns 7-15 is not 0 .. 95");
  // Two implied decimals: "  -50" reads as -0.50, while "-0.50" keeps its written point. A blank
  // field gives 0.
  const auto metallicity = parse_fixed_field(columns(records[r], 26, 30), 2);
  if (!metallicity || std::fabs(*metallicity) > 10.0) fail(name, r, "[M/H] in columns 26-30 is not a number in -10 .. 10");
  atm.metallicity = *metallicity;
  ++r;

  // r advances with k, so after the loop it stands at the NMOL record; with zero atoms that is the
  // record right after NATOMS.
  for (long k = 0; k < *natoms; ++k, ++r) {
    need(r, "an atom record");
    const auto z = parse_integer_field(columns(records[r], 1, 10));
    // Four implied decimals here, so "-45400" reads as -4.54.
    const auto abundance = parse_fixed_field(columns(records[r], 16, 25), 4);
    if (!z || *z < 1 || *z > kMaxElement) fail(name, r, "atomic number in columns 1-10 is not 1 .. 95");
    if (!abundance || std::fabs(*abundance) > 100.0) fail(name, r, "abundance in columns 16-25 is not a number");
    // Entries keep the file's order, and a repeated atomic number is stored again rather than
    // replaced.
    atm.abundances.emplace_back(static_cast<int>(*z), *abundance);
  }

  need(r, "the NMOL record");
  // Marks the end of what is read; records after it are ignored.
  if (!starts_with_word(records[r], "NMOL")) fail(name, r, "expected the NMOL record");
  return atm;
}

Atmosphere read_model_file(const std::string& path) { return parse_model(read_records(path), path); }

}  // namespace lte
