#include "lte_fields.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lte {

std::string_view columns(std::string_view record, int first, int last) {
  if (first < 1) first = 1;
  const auto begin = static_cast<std::size_t>(first - 1);
  if (last < first || begin >= record.size()) return {};
  const auto length = static_cast<std::size_t>(last - first + 1);
  return record.substr(begin, length);
}

std::optional<double> parse_number(std::string_view token) {
  // from_chars knows neither a leading '+' nor Fortran's D exponent, both of which the
  // toolkit's writers may produce.
  std::array<char, 64> buffer{};
  if (token.empty() || token.size() >= buffer.size()) return std::nullopt;
  std::size_t n = 0;
  std::size_t i = 0;
  if (token[0] == '+') i = 1;
  bool digit_seen = false;
  for (; i < token.size(); ++i) {
    char ch = token[i];
    if (ch == 'D' || ch == 'd') ch = 'E';
    if (ch >= '0' && ch <= '9') digit_seen = true;
    buffer[n++] = ch;
  }
  if (!digit_seen) return std::nullopt;
  double value = 0.0;
  const char* end = buffer.data() + n;
  const auto [ptr, ec] = std::from_chars(buffer.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool names_non_finite_number(std::string_view token) {
  std::array<char, 64> buffer{};
  if (token.empty() || token.size() >= buffer.size()) return false;
  std::size_t n = 0;
  for (char ch : token) buffer[n++] = (ch == 'D' || ch == 'd') ? 'E' : ch;
  // strtod, unlike from_chars, gives an overflowing number as an infinity.
  char* end = nullptr;
  const double value = std::strtod(buffer.data(), &end);
  return end == buffer.data() + n && !std::isfinite(value);
}

NumberScan scan_numbers(std::string_view text, double* out, int max) {
  NumberScan scan;
  std::size_t i = 0;
  const auto is_separator = [](char ch) { return ch == ' ' || ch == ',' || ch == '\t'; };
  while (scan.count < max) {
    while (i < text.size() && is_separator(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && !is_separator(text[j])) ++j;
    const auto value = parse_number(text.substr(i, j - i));
    if (!value) {
      scan.stopped_at_text = true;
      scan.stop_token = text.substr(i, j - i);
      break;
    }
    out[scan.count++] = *value;
    i = j;
  }
  return scan;
}

namespace {

std::string without_blanks(std::string_view field) {
  std::string compact;
  compact.reserve(field.size());
  for (char ch : field)
    if (ch != ' ' && ch != '\t') compact.push_back(ch);
  return compact;
}

}  // namespace

std::optional<long> parse_integer_field(std::string_view field) {
  const std::string compact = without_blanks(field);
  if (compact.empty()) return 0L;
  std::size_t start = compact[0] == '+' ? 1 : 0;
  long value = 0;
  const char* end = compact.data() + compact.size();
  const auto [ptr, ec] = std::from_chars(compact.data() + start, end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> parse_fixed_field(std::string_view field, int decimals) {
  const std::string compact = without_blanks(field);
  if (compact.empty()) return 0.0;
  auto value = parse_number(compact);
  if (!value) return std::nullopt;
  if (compact.find_first_of(".EeDd") == std::string::npos) *value /= std::pow(10.0, decimals);
  return value;
}

std::string read_text(const std::string& path) {
  // Plain system calls: the engine reads a few small files once per process, and stdio's
  // buffering only adds set-up cost to that.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError(path + ": cannot open (" + std::strerror(errno) + ")");
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 4096> chunk;
  while (true) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      throw InputError(path + ": read error (" + reason + ")");
    }
    if (got == 0) break;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::vector<std::string> read_records(const std::string& path) {
  const std::string text = read_text(path);
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    std::size_t length = stop - start;
    if (length > 0 && text[start + length - 1] == '\r') --length;
    records.emplace_back(text, start, length);
    start = stop + 1;
  }
  return records;
}

}  // namespace lte
