#include "lte_atomic_data.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "lte_fields.hpp"

#ifndef ENGINE_ATOMIC_DIR
#error "ENGINE_ATOMIC_DIR must name the atomic data directory"
#endif

namespace lte {

namespace {

std::string_view first_token(std::string_view text, std::size_t& rest) {
  std::size_t i = text.find_first_not_of(" \t");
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

std::string system_error(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

AtomicData::AtomicData(const std::string& dir) : partition_path_(dir + "atomic_partition.dat") {
  const std::string ion_path = dir + "ionization_energies.dat";
  for (const std::string& record : read_records(ion_path)) {
    std::string_view line(record);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    std::size_t rest = 0;
    const auto z_text = first_token(line, rest);
    line.remove_prefix(rest);
    const auto symbol = first_token(line, rest);
    line.remove_prefix(rest);
    std::array<double, kMaxStage> energy{};
    const auto z = parse_integer_field(z_text);
    const NumberScan scan = scan_numbers(line, energy.data(), kMaxStage);
    if (!z || symbol.empty() || symbol.size() > 3 || scan.count != kMaxStage)
      throw InputError(ion_path + ": malformed record \"" + record + "\"");
    if (*z < 1 || *z > kMaxElement) continue;
    std::copy(symbol.begin(), symbol.end(), symbol_[*z].begin());
    for (int s = 0; s < kMaxStage; ++s) ionisation_[*z][s] = energy[s] > 0.0 ? energy[s] : 0.0;
  }

  // One pass through the partition-function file in small pieces finds the temperature
  // grid and where each species' row lies; nothing else is kept.
  partition_fd_ = ::open(partition_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (partition_fd_ < 0) throw InputError(system_error(partition_path_));
  bool have_grid = false;
  int last_z = 0;
  std::array<char, 8192> buffer;
  // Rows are recognised by their label and the grid by its header line, so only the first
  // kKept characters of a line are assembled; the full length is counted.
  constexpr std::size_t kKept = 4096;
  std::string line;
  std::size_t line_length = 0;
  std::uint64_t position = 0;  // file offset of buffer[0]
  std::uint64_t line_start = 0;
  const auto finish_line = [&]() {
    std::string_view text(line);
    if (text.empty()) return;
    if (text.front() == '#') {
      const auto mark = text.find("T [K]");
      if (mark == std::string_view::npos) return;
      std::array<double, kGridSize + 1> t{};
      const NumberScan scan = scan_numbers(text.substr(mark + 5), t.data(), kGridSize + 1);
      if (scan.count != kGridSize) throw InputError(partition_path_ + ": temperature grid is not of 42 points");
      for (int i = 0; i < kGridSize; ++i) {
        if (t[i] <= 0.0 || (i > 0 && t[i] <= t[i - 1]))
          throw InputError(partition_path_ + ": temperature grid is not increasing");
        ln_t_[i] = std::log(t[i]);
      }
      have_grid = true;
      return;
    }
    std::size_t rest = 0;
    const auto label = first_token(text, rest);
    const auto underscore = label.find('_');
    if (underscore == std::string_view::npos) return;  // negative ions such as H-
    const auto symbol = label.substr(0, underscore);
    const int stage = stage_of_roman(label.substr(underscore + 1));
    // Rows come in order of atomic number, so the element of the previous row or the
    // next one is almost always the match.
    int z = 0;
    for (int candidate : {last_z, last_z + 1})
      if (z == 0 && candidate >= 1 && candidate <= kMaxElement && this->symbol(candidate) == symbol) z = candidate;
    for (int candidate = 1; z == 0 && candidate <= kMaxElement; ++candidate)
      if (this->symbol(candidate) == symbol) z = candidate;
    if (z == 0 || stage == 0) return;  // isotopes such as D
    last_z = z;
    rows_[z][stage - 1] = Row{static_cast<std::uint32_t>(line_start + rest),
                              static_cast<std::uint32_t>(line_length - rest)};
  };
  while (true) {
    const ssize_t got = ::read(partition_fd_, buffer.data(), buffer.size());
    if (got < 0) throw InputError(system_error(partition_path_));
    if (got == 0) break;
    std::size_t from = 0;
    const auto size = static_cast<std::size_t>(got);
    while (from < size) {
      const void* hit = std::memchr(buffer.data() + from, '\n', size - from);
      const std::size_t to = hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer.data()) : size;
      if (line.size() < kKept) line.append(buffer.data() + from, std::min(to - from, kKept - line.size()));
      line_length += to - from;
      if (hit == nullptr) break;
      finish_line();
      line.clear();
      line_length = 0;
      from = to + 1;
      line_start = position + from;
    }
    position += size;
  }
  finish_line();
  if (!have_grid) throw InputError(partition_path_ + ": no temperature grid");
}

AtomicData::~AtomicData() {
  if (partition_fd_ >= 0) ::close(partition_fd_);
}

std::string_view AtomicData::symbol(int z) const {
  if (z < 1 || z > kMaxElement) return {};
  const auto& s = symbol_[z];
  return std::string_view(s.data(), static_cast<std::size_t>(std::find(s.begin(), s.end(), '\0') - s.begin()));
}

double AtomicData::ionisation_energy(int z, int stage) const {
  if (z < 1 || z > kMaxElement || stage < 1 || stage > kMaxStage) return 0.0;
  return ionisation_[z][stage - 1];
}

bool AtomicData::has_partition(int z, int stage) const {
  if (z < 1 || z > kMaxElement || stage < 1 || stage > kMaxStage) return false;
  return rows_[z][stage - 1].length > 0;
}

bool AtomicData::has_line_stage(int z, int stage) const {
  if (!has_partition(z, stage) || stage > z) return false;
  if (ionisation_energy(z, stage) <= 0.0) return false;
  return stage == 1 || ionisation_energy(z, stage - 1) > 0.0;
}

const AtomicData::Grid& AtomicData::ln_q(int z, int stage) const {
  Grid& values = ln_q_[z][stage - 1];
  if (converted_[z][stage - 1]) return values;
  const Row& row = rows_[z][stage - 1];
  std::string text(row.length, '\0');
  const ssize_t got = ::pread(partition_fd_, text.data(), row.length, static_cast<off_t>(row.offset));
  if (got != static_cast<ssize_t>(row.length)) throw InputError(partition_path_ + ": cannot read a row again");
  std::array<double, kGridSize + 1> q{};
  const std::string name = std::string(symbol(z)) + " stage " + std::to_string(stage);
  const NumberScan scan = scan_numbers(text, q.data(), kGridSize + 1);
  if (scan.count != kGridSize) throw InputError(partition_path_ + ": row of " + name + " has not 42 values");
  for (int i = 0; i < kGridSize; ++i) {
    if (!(q[i] > 0.0)) throw InputError(partition_path_ + ": non-positive value for " + name);
    values[i] = std::log(q[i]);
  }
  converted_[z][stage - 1] = true;
  return values;
}

double AtomicData::partition(int z, int stage, double t) const {
  const Grid& lnq = ln_q(z, stage);
  const double lnt = std::log(t);
  if (!(lnt > ln_t_.front())) return std::exp(lnq.front());
  if (lnt >= ln_t_.back()) return std::exp(lnq.back());
  const auto upper = std::upper_bound(ln_t_.begin(), ln_t_.end(), lnt);
  const auto i = static_cast<std::size_t>(upper - ln_t_.begin());
  const double w = (lnt - ln_t_[i - 1]) / (ln_t_[i] - ln_t_[i - 1]);
  return std::exp(lnq[i - 1] + w * (lnq[i] - lnq[i - 1]));
}

const AtomicData& atomic_data() {
  static const AtomicData data(ENGINE_ATOMIC_DIR);
  return data;
}

}  // namespace lte
