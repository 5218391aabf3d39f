// engine_tablegen: writes the definitions of the engine's compiled tables (lte_tables.hpp)
// from the project's data files.
//
//   engine_tablegen OUTPUT.cpp ATOMIC_DIR/ OPACITY_DIR/
//
// Every number is written with 17 significant digits, so the compiled double is the one
// the conversion here produced. A missing or malformed file ends the program with a
// message naming it and exit status 1, and no output file is left behind.

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lte_fields.hpp"
#include "lte_h2plus.hpp"
#include "lte_tables.hpp"

namespace {

using lte::InputError;
using lte::scan_numbers;

std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

bool is_comment_or_blank(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

std::string_view first_token(std::string_view text, std::size_t& rest) {
  const std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) {
    rest = text.size();
    return {};
  }
  std::size_t j = text.find_first_of(" \t", i);
  if (j == std::string_view::npos) j = text.size();
  rest = j;
  return text.substr(i, j - i);
}

int stage_of_roman(std::string_view roman) {
  if (roman == "I") return 1;
  if (roman == "II") return 2;
  if (roman == "III") return 3;
  return 0;
}

struct ElementData {
  std::string symbol;
  std::array<double, lte::kMaxStage> ionisation{};
  std::array<bool, lte::kMaxStage> has_partition{};
  std::array<std::array<double, lte::tables::kPartitionPoints>, lte::kMaxStage> ln_q{};
};

// Barklem & Collet: ionisation energies (-1 marks a stage that does not exist) and the
// partition functions on 42 temperatures, one row per species labelled "Fe_II"; rows of
// isotopes (D_I) and negative ions (H-) are not atoms of the table and are left out.
void read_atomic(const std::string& dir, std::vector<ElementData>& elements,
                 std::array<double, lte::tables::kPartitionPoints>& ln_t) {
  const std::string ion_path = dir + "ionization_energies.dat";
  for (const std::string& record : lte::read_records(ion_path)) {
    if (is_comment_or_blank(record)) continue;
    std::string_view line(record);
    std::size_t rest = 0;
    const auto z_text = first_token(line, rest);
    line.remove_prefix(rest);
    const auto symbol = first_token(line, rest);
    line.remove_prefix(rest);
    std::array<double, lte::kMaxStage> energy{};
    const auto z = lte::parse_integer_field(z_text);
    const lte::NumberScan scan = scan_numbers(line, energy.data(), lte::kMaxStage);
    if (!z || symbol.empty() || symbol.size() > 3 || scan.count != lte::kMaxStage)
      throw InputError(ion_path + ": malformed record \"" + record + "\"");
    if (*z < 1 || *z > lte::kMaxElement) continue;
    elements[*z].symbol = std::string(symbol);
    for (int s = 0; s < lte::kMaxStage; ++s) elements[*z].ionisation[s] = energy[s] > 0.0 ? energy[s] : 0.0;
  }

  const std::string path = dir + "atomic_partition.dat";
  bool have_grid = false;
  for (const std::string& record : lte::read_records(path)) {
    std::string_view text(record);
    if (text.empty()) continue;
    if (text.front() == '#') {
      const auto mark = text.find("T [K]");
      if (mark == std::string_view::npos) continue;
      std::array<double, lte::tables::kPartitionPoints + 1> t{};
      if (scan_numbers(text.substr(mark + 5), t.data(), lte::tables::kPartitionPoints + 1).count !=
          lte::tables::kPartitionPoints)
        throw InputError(path + ": temperature grid is not of 42 points");
      for (int i = 0; i < lte::tables::kPartitionPoints; ++i) {
        if (t[i] <= 0.0 || (i > 0 && t[i] <= t[i - 1])) throw InputError(path + ": temperature grid is not increasing");
        ln_t[i] = std::log(t[i]);
      }
      have_grid = true;
      continue;
    }
    std::size_t rest = 0;
    const auto label = first_token(text, rest);
    const auto underscore = label.find('_');
    if (underscore == std::string_view::npos) continue;
    const auto symbol = label.substr(0, underscore);
    const int stage = stage_of_roman(label.substr(underscore + 1));
    int z = 0;
    for (int candidate = 1; z == 0 && candidate <= lte::kMaxElement; ++candidate)
      if (elements[candidate].symbol == symbol) z = candidate;
    if (z == 0 || stage == 0) continue;
    std::array<double, lte::tables::kPartitionPoints + 1> q{};
    const std::string name = std::string(label);
    if (scan_numbers(text.substr(rest), q.data(), lte::tables::kPartitionPoints + 1).count !=
        lte::tables::kPartitionPoints)
      throw InputError(path + ": row of " + name + " has not 42 values");
    for (int i = 0; i < lte::tables::kPartitionPoints; ++i) {
      if (!(q[i] > 0.0)) throw InputError(path + ": non-positive value for " + name);
      elements[z].ln_q[stage - 1][i] = std::log(q[i]);
    }
    elements[z].has_partition[stage - 1] = true;
  }
  if (!have_grid) throw InputError(path + ": no temperature grid");
}

// The records of a table file that are neither comments nor blank.
std::vector<std::string> data_records(const std::string& path) {
  std::vector<std::string> kept;
  for (std::string& record : lte::read_records(path))
    if (!is_comment_or_blank(record)) kept.push_back(std::move(record));
  return kept;
}

struct BoundFree {
  std::string name;
  int z = 0;
  int stage = 0;
  std::vector<double> log_lambda;
  std::vector<double> log_s;
};

BoundFree read_bound_free(const std::string& dir, const std::string& name, int z, int stage) {
  const std::string path = dir + "metal_bf/" + name + "_bf_lte.txt";
  BoundFree table{name, z, stage, {}, {}};
  constexpr int kThetas = lte::tables::kBoundFreeThetas;
  bool have_theta = false;
  for (const std::string& record : data_records(path)) {
    std::string_view text(record);
    std::size_t rest = 0;
    const auto head = first_token(text, rest);
    if (head == "T_K") continue;
    if (head == "THETA") {
      std::array<double, kThetas + 1> theta{};
      if (scan_numbers(text.substr(rest), theta.data(), kThetas + 1).count != kThetas)
        throw InputError(path + ": THETA record has not 19 values");
      for (int i = 0; i < kThetas; ++i)
        if (std::fabs(theta[i] - (lte::tables::kBoundFreeThetaFirst + i * lte::tables::kBoundFreeThetaStep)) > 1e-9)
          throw InputError(path + ": THETA nodes are not 0.2, 0.3, ..., 2.0");
      have_theta = true;
      continue;
    }
    std::array<double, kThetas + 2> v{};
    if (scan_numbers(text, v.data(), kThetas + 2).count != kThetas + 1 || !(v[0] > 0.0))
      throw InputError(path + ": malformed row \"" + record + "\"");
    const double log_lambda = std::log10(v[0]);
    if (!table.log_lambda.empty() && !(log_lambda > table.log_lambda.back()))
      throw InputError(path + ": wavelengths do not increase at \"" + record + "\"");
    table.log_lambda.push_back(log_lambda);
    for (int i = 1; i <= kThetas; ++i) table.log_s.push_back(v[i]);
  }
  if (!have_theta || table.log_lambda.size() < 2) throw InputError(path + ": no THETA record or fewer than 2 rows");
  return table;
}

struct H2Plus {
  std::array<double, lte::tables::kH2PlusWavelengths> log_lambda{};
  std::array<double, lte::tables::kH2PlusTemperatures> temperature{};
  std::array<std::array<double, lte::tables::kH2PlusTemperatures>, lte::tables::kH2PlusWavelengths> log_sigma{};
  std::array<double, lte::tables::kH2PlusEquilibriumPoints> ln_t{};
  std::array<double, lte::tables::kH2PlusEquilibriumPoints> log_k{};
  std::array<double, lte::tables::kH2PlusWavelengths> well_depth{};
};

// log10 K at temperature t: linear in ln T between the table's nodes.
double log_equilibrium(const H2Plus& h, double t) {
  const double lt = std::log(t);
  int i = 0;
  while (i + 2 < lte::tables::kH2PlusEquilibriumPoints && lt > h.ln_t[i + 1]) ++i;
  const double w = (lt - h.ln_t[i]) / (h.ln_t[i + 1] - h.ln_t[i]);
  return h.log_k[i] + w * (h.log_k[i + 1] - h.log_k[i]);
}

// The quasi-static form of lte_h2plus.hpp, ln(sigma / K) = ln g + x + ln P(3/2, x),
// x = D / kT, fitted at each wavelength over the temperatures where K is tabulated
// (up to 8400 K): the D, on a 0.005 eV grid up to 6 eV, that leaves the smallest
// scatter of ln g.
void fit_well_depths(H2Plus& h) {
  constexpr double kBoltzmannEv = 8.617333262e-5;
  constexpr double kLastTemperature = 8400.0;
  for (int row = 0; row < lte::tables::kH2PlusWavelengths; ++row) {
    double best = INFINITY;
    for (int step = 1; step <= 1200; ++step) {
      const double depth = 0.005 * step;
      double sum = 0.0, sum2 = 0.0;
      int n = 0;
      for (int t = 0; t < lte::tables::kH2PlusTemperatures && h.temperature[t] <= kLastTemperature; ++t) {
        const double x = depth / (kBoltzmannEv * h.temperature[t]);
        const double ln_g = std::log(10.0) * (h.log_sigma[row][t] - log_equilibrium(h, h.temperature[t])) - x -
                            std::log(lte::lower_gamma_share_32(x));
        sum += ln_g;
        sum2 += ln_g * ln_g;
        ++n;
      }
      const double scatter = sum2 - sum * sum / n;
      if (scatter < best) {
        best = scatter;
        h.well_depth[row] = depth;
      }
    }
  }
}

H2Plus read_h2plus(const std::string& dir) {
  H2Plus h;
  constexpr int kT = lte::tables::kH2PlusTemperatures;
  const std::string bf_path = dir + "h2plus_bf_stancil1994.txt";
  int rows = 0;
  bool have_t = false;
  for (const std::string& record : data_records(bf_path)) {
    std::string_view text(record);
    std::size_t rest = 0;
    if (first_token(text, rest) == "T_K") {
      if (scan_numbers(text.substr(rest), h.temperature.data(), kT).count != kT)
        throw InputError(bf_path + ": T_K record has not 8 values");
      have_t = true;
      continue;
    }
    // The source writes some small numbers without the exponent letter ("7.34-5").
    std::string fixed;
    for (std::size_t i = 0; i < record.size(); ++i) {
      const char ch = record[i];
      if (ch == '-' && i > 0 && std::isdigit(static_cast<unsigned char>(record[i - 1]))) fixed += 'e';
      fixed += ch;
    }
    std::array<double, kT + 2> v{};
    if (rows >= lte::tables::kH2PlusWavelengths || scan_numbers(fixed, v.data(), kT + 2).count != kT + 1)
      throw InputError(bf_path + ": malformed row or more than 42 rows at \"" + record + "\"");
    h.log_lambda[rows] = std::log10(v[0] * 10.0);  // nm to A
    for (int t = 0; t < kT; ++t) {
      if (!(v[t + 1] > 0.0)) throw InputError(bf_path + ": non-positive cross-section at \"" + record + "\"");
      h.log_sigma[rows][t] = std::log10(v[t + 1] * 1.0e-18);  // unit of the table: 1e-18 cm^2
    }
    ++rows;
  }
  if (!have_t || rows != lte::tables::kH2PlusWavelengths) throw InputError(bf_path + ": expected 42 rows and T_K");

  const std::string k_path = dir + "h2plus_equilibrium_bc16.txt";
  int points = 0;
  for (const std::string& record : data_records(k_path)) {
    std::array<double, 4> v{};
    if (points >= lte::tables::kH2PlusEquilibriumPoints || scan_numbers(record, v.data(), 4).count != 3 ||
        !(v[0] > 0.0) || !(v[2] > 0.0))
      throw InputError(k_path + ": malformed row or more than 20 rows at \"" + record + "\"");
    h.ln_t[points] = std::log(v[0]);
    h.log_k[points] = std::log10(v[2]);
    ++points;
  }
  if (points != lte::tables::kH2PlusEquilibriumPoints) throw InputError(k_path + ": expected 20 rows");
  fit_well_depths(h);
  return h;
}

template <typename Range>
void write_list(std::ostream& out, const Range& values) {
  int column = 0;
  for (const double v : values) {
    out << number(v) << ",";
    if (++column % 6 == 0) out << "\n";
  }
}

void write_tables(const std::string& output, const std::string& atomic_dir, const std::string& opacity_dir) {
  std::vector<ElementData> elements(lte::kMaxElement + 1);
  std::array<double, lte::tables::kPartitionPoints> ln_t{};
  read_atomic(atomic_dir, elements, ln_t);
  const std::vector<BoundFree> bound_free = {
      read_bound_free(opacity_dir, "C_I", 6, 1),   read_bound_free(opacity_dir, "Mg_I", 12, 1),
      read_bound_free(opacity_dir, "Al_I", 13, 1), read_bound_free(opacity_dir, "Si_I", 14, 1),
      read_bound_free(opacity_dir, "Ca_I", 20, 1), read_bound_free(opacity_dir, "Fe_I", 26, 1)};
  const H2Plus h2plus = read_h2plus(opacity_dir);

  std::ostringstream out;
  out << "// Generated by engine_tablegen from " << atomic_dir << " and " << opacity_dir << ": do not edit.\n"
      << "#include \"lte_tables.hpp\"\n\nnamespace lte::tables {\n\n";
  out << "const double kPartitionLnT[kPartitionPoints] = {\n";
  write_list(out, ln_t);
  out << "};\n\nconst Element kElements[kMaxElement + 1] = {\n";
  for (const ElementData& e : elements) {
    out << "{\"" << e.symbol << "\", {";
    for (double v : e.ionisation) out << number(v) << ",";
    out << "}, {";
    for (bool b : e.has_partition) out << (b ? "true" : "false") << ",";
    out << "}, {\n";
    for (const auto& row : e.ln_q) {
      out << "{";
      write_list(out, row);
      out << "},\n";
    }
    out << "}},\n";
  }
  out << "};\n\n";
  for (const BoundFree& b : bound_free) {
    out << "static const double k" << b.name << "LogLambda[] = {\n";
    write_list(out, b.log_lambda);
    out << "};\nstatic const double k" << b.name << "LogS[] = {\n";
    write_list(out, b.log_s);
    out << "};\n";
  }
  out << "\nconst BoundFreeTable kMetalBoundFree[kMetalBoundFreeSpecies] = {\n";
  for (const BoundFree& b : bound_free)
    out << "{" << b.z << ", " << b.stage << ", " << b.log_lambda.size() << ", k" << b.name << "LogLambda, k" << b.name
        << "LogS},\n";
  out << "};\n\nconst double kH2PlusLogLambda[kH2PlusWavelengths] = {\n";
  write_list(out, h2plus.log_lambda);
  out << "};\nconst double kH2PlusTemperature[kH2PlusTemperatures] = {\n";
  write_list(out, h2plus.temperature);
  out << "};\nconst double kH2PlusLogSigma[kH2PlusWavelengths][kH2PlusTemperatures] = {\n";
  for (const auto& row : h2plus.log_sigma) {
    out << "{";
    write_list(out, row);
    out << "},\n";
  }
  out << "};\nconst double kH2PlusWellDepth[kH2PlusWavelengths] = {\n";
  write_list(out, h2plus.well_depth);
  out << "};\nconst double kH2PlusEquilibriumLnT[kH2PlusEquilibriumPoints] = {\n";
  write_list(out, h2plus.ln_t);
  out << "};\nconst double kH2PlusEquilibriumLogK[kH2PlusEquilibriumPoints] = {\n";
  write_list(out, h2plus.log_k);
  out << "};\n\n}  // namespace lte::tables\n";

  // Written under another name and renamed, so that a failed run leaves no partial file
  // that the build would take for up to date.
  const std::string partial = output + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << out.str();
    if (!file.flush()) throw InputError(partial + ": cannot write");
  }
  if (std::rename(partial.c_str(), output.c_str()) != 0) throw InputError(output + ": cannot rename into place");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: engine_tablegen OUTPUT.cpp ATOMIC_DIR/ OPACITY_DIR/\n");
    return 1;
  }
  try {
    write_tables(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_tablegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
