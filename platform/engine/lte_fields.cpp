#include "lte_fields.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "common/recio.hpp"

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

std::optional<double> non_finite_number(std::string_view token) {
  std::array<char, 64> buffer{};
  if (token.empty() || token.size() >= buffer.size()) return std::nullopt;
  std::size_t n = 0;
  for (char ch : token) buffer[n++] = (ch == 'D' || ch == 'd') ? 'E' : ch;
  // strtod, unlike from_chars, gives an overflowing number as an infinity.
  char* end = nullptr;
  const double value = std::strtod(buffer.data(), &end);
  if (end != buffer.data() + n || std::isfinite(value)) return std::nullopt;
  return value;
}

std::string_view next_token(std::string_view text, std::size_t& pos) {
  const auto is_separator = [](char ch) { return ch == ' ' || ch == ',' || ch == '\t'; };
  while (pos < text.size() && is_separator(text[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && !is_separator(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

NumberScan scan_numbers(std::string_view text, double* out, int max) {
  NumberScan scan;
  std::size_t pos = 0;
  while (scan.count < max) {
    const std::string_view token = next_token(text, pos);
    if (token.empty()) break;
    const auto value = parse_number(token);
    if (!value) {
      scan.stopped_at_text = true;
      scan.stop_token = token;
      break;
    }
    out[scan.count++] = *value;
    scan.end = pos;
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

std::vector<std::string> read_records(const std::string& path) {
  // Plain system calls: the engine reads a few small files once per process, and stdio's
  // buffering only adds set-up cost to that.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError(path + ": cannot open (" + std::strerror(errno) + ")");
  std::vector<std::string> records;
  std::string record;  // the record being read, up to its line end
  // A record longer than the record I/O layer takes ends the reading: a file without line
  // ends (/dev/zero) would otherwise be read without bound. Room is left for a carriage
  // return before the line end.
  auto check_length = [&](std::size_t limit) {
    if (record.size() <= limit) return;
    ::close(fd);
    throw InputError("read failed: file \"" + path + "\", record " + std::to_string(records.size() + 1) + ": " +
                     rio::record_too_long());
  };
  auto end_record = [&] {
    if (!record.empty() && record.back() == '\r') record.pop_back();
    check_length(rio::kMaxRecord);
    records.push_back(std::move(record));
    record.clear();
  };
  std::array<char, 4096> chunk;
  while (true) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      const std::string reason = std::strerror(errno);
      ::close(fd);
      throw InputError(path + ": read error (" + reason + ")");
    }
    if (got == 0) break;
    std::string_view text(chunk.data(), static_cast<std::size_t>(got));
    for (std::size_t stop; (stop = text.find('\n')) != std::string_view::npos; text.remove_prefix(stop + 1)) {
      record.append(text.substr(0, stop));
      end_record();
    }
    record.append(text);
    check_length(rio::kMaxRecord + 1);
  }
  // A last record without a line end still counts.
  if (!record.empty()) end_record();
  ::close(fd);
  return records;
}

}  // namespace lte
