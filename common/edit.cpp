#include "common/edit.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace rio {

namespace {

// Digit generation goes to a stack buffer; only absurdly wide fields (many
// hundreds of decimals) borrow space at the tail of `out` instead, so that no
// allocation other than growing `out` ever happens.
constexpr std::size_t kStackScratch = 512;

// Widest integer part of a finite double (DBL_MAX has 309 digits) plus room
// for the point and a carry.
constexpr std::size_t kMaxIntDigits = 312;

// Below 2^53 every double >= 1 has at most 52 binary fraction digits, so 52
// decimals print it exactly.
constexpr int kExactDecimals = 52;

// A w-wide field being written at the end of `out`, plus scratch space for
// the digits that go into it.
class Field {
 public:
  Field(std::string& out, int w, std::size_t scratch_need)
      : out_(out), old_(out.size()), w_(static_cast<std::size_t>(w)) {
    if (scratch_need <= kStackScratch) {
      scratch_ = local_;
      out_.append(w_, ' ');
    } else {
      // The scratch lies after the field, so filling the field never
      // overwrites digits not yet copied.
      out_.append(w_ + scratch_need, ' ');
      scratch_ = out_.data() + old_ + w_;
    }
  }
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  ~Field() { out_.resize(old_ + w_); }

  char* scratch() { return scratch_; }
  char* begin() { return out_.data() + old_; }
  std::size_t width() const { return w_; }
  void stars() { std::memset(begin(), '*', w_); }

 private:
  std::string& out_;
  std::size_t old_;
  std::size_t w_;
  char* scratch_ = nullptr;
  char local_[kStackScratch];
};

bool all_zero(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != '0') return false;
  }
  return true;
}

// Writes "NaN" / "Infinity" / "-Infinity" right-justified, or asterisks.
void put_nonfinite(std::string& out, double v, int w) {
  if (w <= 0) return;
  std::string_view text = std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  const auto uw = static_cast<std::size_t>(w);
  if (text.size() > uw) {
    out.append(uw, '*');
    return;
  }
  out.append(uw - text.size(), ' ');
  out.append(text);
}

// Digits of a * 10^k rounded to d decimals, as the integer S with
// a * 10^k ~= S * 10^-d; S may carry leading zeros. Returns the length.
std::size_t fixed_digits(char* buf, std::size_t cap, double a, int d, int k) {
  const int pos = d + k;  // decimals of a itself
  if (pos >= 0) {
    auto r = std::to_chars(buf, buf + cap, a, std::chars_format::fixed, pos);
    std::size_t n = static_cast<std::size_t>(r.ptr - buf);
    if (pos > 0) {
      char* point = static_cast<char*>(std::memchr(buf, '.', n));
      std::memmove(point, point + 1, static_cast<std::size_t>(buf + n - point - 1));
      --n;
    }
    return n;
  }
  // Rounding to a multiple of 10^m above the units: to_chars cannot do that,
  // so round the exact decimal expansion by hand (ties to even).
  const auto m = static_cast<std::size_t>(-pos);
  if (a < 1.0) {
    buf[0] = '0';
    return 1;
  }
  auto r = std::to_chars(buf, buf + cap, a, std::chars_format::fixed, kExactDecimals);
  const std::size_t len = static_cast<std::size_t>(r.ptr - buf);
  const auto n_int = static_cast<std::size_t>(
      static_cast<const char*>(std::memchr(buf, '.', len)) - buf);
  if (n_int < m) {  // a < 10^(m-1): below half of 10^m
    buf[0] = '0';
    return 1;
  }
  std::size_t keep = n_int - m;
  const char first = buf[keep];
  bool rest_nonzero = false;
  for (std::size_t i = keep + 1; i < len; ++i) {
    if (buf[i] != '0' && buf[i] != '.') {
      rest_nonzero = true;
      break;
    }
  }
  if (keep == 0) {
    buf[0] = '0';
    keep = 1;
    // Only the digit position changes; `first` was read already.
  }
  const bool odd = ((buf[keep - 1] - '0') & 1) != 0;
  const bool up = first > '5' || (first == '5' && (rest_nonzero || odd));
  if (up) {
    std::size_t i = keep;
    while (i > 0 && buf[i - 1] == '9') buf[--i] = '0';
    if (i > 0) {
      ++buf[i - 1];
    } else {
      std::memmove(buf + 1, buf, keep);
      buf[0] = '1';
      ++keep;
    }
  }
  return keep;
}

// A double's exact decimal expansion has at most 767 significant digits, so
// rounding to that many or more changes nothing.
constexpr int kExactSignificant = 767;

// Exponent x of a > 0 written as 0.ddd * 10^x after rounding to d significant
// digits (the E form's own rounding, so a carry into a new leading digit
// raises x).
int rounded_exponent(double a, int d) {
  const int sig = d < kExactSignificant ? d : kExactSignificant;
  char buf[kExactSignificant + 16];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
  int x = 0;
  std::from_chars(e + 2, r.ptr, x);
  return (e[1] == '-' ? -x : x) + 1;
}

// Fw.d with kP into exactly w columns. False when a finite value did not
// fit (the field then holds asterisks).
bool fixed_field(std::string& out, double v, int w, int d, int k) {
  if (w <= 0) return false;
  if (!std::isfinite(v)) {
    put_nonfinite(out, v, w);
    return true;
  }
  const std::size_t pos = d + k > 0 ? static_cast<std::size_t>(d + k) : 0;
  Field f(out, w, kMaxIntDigits + kExactDecimals + pos + 8);
  if (d < 0) {
    f.stars();
    return false;
  }
  const double a = std::fabs(v);
  char* s = f.scratch();
  const std::size_t n = fixed_digits(s, kMaxIntDigits + kExactDecimals + pos + 8, a, d, k);
  const auto ud = static_cast<std::size_t>(d);
  const bool neg = std::signbit(v) && !all_zero(s, n);

  // Integer part: the digits left of the last d, without leading zeros but
  // never empty.
  const char* int_begin = s;
  std::size_t n_int = 0;
  std::size_t frac_pad = 0;  // zeros between the point and S
  if (n > ud) {
    n_int = n - ud;
    while (n_int > 1 && *int_begin == '0') {
      ++int_begin;
      --n_int;
    }
  } else {
    frac_pad = ud - n;
  }
  const std::size_t len = (neg ? 1 : 0) + (n > ud ? n_int : 1) + 1 + ud;
  if (len > f.width()) {
    f.stars();
    return false;
  }
  char* p = f.begin() + (f.width() - len);
  if (neg) *p++ = '-';
  if (n > ud) {
    std::memmove(p, int_begin, n_int);
    p += n_int;
    *p++ = '.';
    std::memmove(p, s + (n - ud), ud);
  } else {
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', frac_pad);
    std::memmove(p + frac_pad, s, n);
  }
  return true;
}

}  // namespace

void edit_i(std::string& out, long long value, int w) {
  if (w <= 0) return;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  const auto n = static_cast<std::size_t>(r.ptr - buf);
  const auto uw = static_cast<std::size_t>(w);
  if (n > uw) {
    out.append(uw, '*');
    return;
  }
  out.append(uw - n, ' ');
  out.append(buf, n);
}

void edit_f(std::string& out, double value, int w, int d, int scale) {
  fixed_field(out, value, w, d, scale);
}

void edit_e(std::string& out, double value, int w, int d, int scale) {
  if (w <= 0) return;
  if (!std::isfinite(value)) {
    put_nonfinite(out, value, w);
    return;
  }
  const int k = scale;
  // Significant digits written; outside the usable kP range there are none
  // and the field cannot be written.
  const int sig = k <= 0 ? d + k : d + 1;
  const auto usig = sig > 0 ? static_cast<std::size_t>(sig) : 0;
  Field f(out, w, usig + 16);
  if (d < 0 || sig <= 0 || k >= d + 2) {
    f.stars();
    return;
  }
  const double a = std::fabs(value);
  char* s = f.scratch();
  auto r = std::to_chars(s, s + usig + 16, a, std::chars_format::scientific, sig - 1);
  // s holds "D[.DDD]e±XX"; squeeze out the point so the digits are contiguous.
  if (sig > 1) std::memmove(s + 1, s + 2, usig - 1);
  const char* e = s + (sig > 1 ? usig + 1 : usig);  // the 'e'
  int x = 0;
  std::from_chars(e + 2, r.ptr, x);
  if (e[1] == '-') x = -x;
  const long long expo = a == 0.0 ? 0 : static_cast<long long>(x) + 1 - k;
  const long long abs_expo = expo < 0 ? -expo : expo;
  if (abs_expo > 999) {
    f.stars();
    return;
  }
  const bool neg = std::signbit(value) && a != 0.0;
  const std::size_t body = k <= 0 ? 2 + static_cast<std::size_t>(-k) + usig : usig + 1;
  std::size_t len = (neg ? 1 : 0) + body + 4;
  bool lead_zero = k <= 0;
  if (len > f.width() && lead_zero) {
    lead_zero = false;
    --len;
  }
  if (len > f.width()) {
    f.stars();
    return;
  }
  char* p = f.begin() + (f.width() - len);
  if (neg) *p++ = '-';
  if (k <= 0) {
    if (lead_zero) *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<std::size_t>(-k));
    p += -k;
    std::memmove(p, s, usig);
    p += usig;
  } else {
    const auto uk = static_cast<std::size_t>(k);
    std::memmove(p, s, uk);
    p += uk;
    *p++ = '.';
    std::memmove(p, s + uk, usig - uk);
    p += usig - uk;
  }
  const auto ue = static_cast<unsigned>(abs_expo);
  if (ue <= 99) {
    *p++ = 'E';
    *p++ = expo < 0 ? '-' : '+';
  } else {
    *p++ = expo < 0 ? '-' : '+';
    *p++ = static_cast<char>('0' + ue / 100);
  }
  *p++ = static_cast<char>('0' + ue / 10 % 10);
  *p = static_cast<char>('0' + ue % 10);
}

void edit_g(std::string& out, double value, int w, int d, int scale) {
  if (w <= 0) return;
  if (!std::isfinite(value)) {
    put_nonfinite(out, value, w);
    return;
  }
  const double a = std::fabs(value);
  int decimals = -1;
  if (d > 0) {
    if (a == 0.0) {
      decimals = d - 1;
    } else {
      // The form follows the value rounded to d significant digits: fixed
      // point when that lies in [0.1, 10^d), i.e. for
      // 0.1 - 0.5*10^-(d+1) <= a < 10^d - 0.5 (999.9 in G10.3 is 0.100E+04,
      // 0.09999 is 0.100). A carry into a new leading digit (0.999998 to 5
      // digits is 1.0000) leaves one decimal fewer, so d digits still show.
      const int x = rounded_exponent(a, d);
      if (x >= 0 && x <= d) decimals = d - x;
    }
  }
  if (decimals < 0) {
    edit_e(out, value, w, d, scale);
    return;
  }
  // A fixed form that does not fit leaves no digits to show: the whole
  // field is asterisks, not only its first w-4 columns.
  const std::size_t start = out.size();
  if (w <= 4 || !fixed_field(out, value, w - 4, decimals, 0)) {
    out.resize(start);
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  out.append(4, ' ');
}

void list_int(std::string& out, long long value) {
  char buf[24];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void list_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append(std::isnan(value) ? "  NaN" : (value < 0 ? " -Infinity" : "  Infinity"));
    return;
  }
  // to_chars' general format with a precision is printf's %g.
  char buf[40];
  buf[0] = ' ';
  buf[1] = std::signbit(value) && value != 0.0 ? '-' : ' ';
  char* const digits = buf + 2;
  auto r = std::to_chars(digits, buf + sizeof buf - 1, std::fabs(value),
                         std::chars_format::general, 9);
  char* end = r.ptr;
  char* e = static_cast<char*>(std::memchr(digits, 'e', static_cast<std::size_t>(end - digits)));
  if (e != nullptr) *e = 'E';
  if (std::memchr(digits, '.', static_cast<std::size_t>(end - digits)) == nullptr) {
    char* at = e != nullptr ? e : end;
    std::memmove(at + 1, at, static_cast<std::size_t>(end - at));
    *at = '.';
    ++end;
  }
  out.append(buf, end);
}

// ---- input ----------------------------------------------------------------

namespace {

constexpr long long kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

// Mantissa digits kept verbatim; any exactly representable midpoint between
// two doubles has fewer significant digits, so a longer tail only matters as
// "something nonzero follows".
constexpr std::size_t kMaxMantissa = 780;
// Decimal exponents beyond this are far outside every floating type.
constexpr long long kExpClamp = 100000;

std::optional<long long> parse_int(std::string_view text, bool blanks) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip = [&] {
    if (blanks) {
      while (i < n && text[i] == ' ') ++i;
    }
  };
  skip();
  if (i == n) {
    if (blanks) return 0;
    return std::nullopt;
  }
  bool neg = false;
  if (text[i] == '+' || text[i] == '-') {
    neg = text[i] == '-';
    ++i;
  }
  long long mag = 0;
  bool any = false;
  for (skip(); i < n; ++i, skip()) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    any = true;
    mag = mag * 10 + (c - '0');
    if (mag > kIntMax + 1) return std::nullopt;
  }
  if (!any) return std::nullopt;
  const long long v = neg ? -mag : mag;
  if (v < kIntMin || v > kIntMax) return std::nullopt;
  return v;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <class T>
std::optional<T> parse_real(std::string_view text, int d, int scale, bool blanks) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto skip = [&] {
    if (blanks) {
      while (i < n && text[i] == ' ') ++i;
    }
  };
  skip();
  if (i == n) {
    if (blanks) return T(0);
    return std::nullopt;
  }
  bool neg = false;
  if (text[i] == '+' || text[i] == '-') {
    neg = text[i] == '-';
    ++i;
    skip();
  }
  if (i < n && (lower(text[i]) == 'n' || lower(text[i]) == 'i')) {
    char word[9];
    std::size_t len = 0;
    for (; i < n; ++i, skip()) {
      if (len == sizeof word) return std::nullopt;
      word[len++] = lower(text[i]);
    }
    const std::string_view w(word, len);
    if (w == "nan") return std::numeric_limits<T>::quiet_NaN();
    if (w == "inf" || w == "infinity") {
      return neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    return std::nullopt;
  }

  // Room for '-', the mantissa, a sticky digit, 'e' and the exponent.
  char buf[kMaxMantissa + 16];
  std::size_t m = 1;  // buf[0] is reserved for the sign
  std::size_t digits = 0;
  bool point = false;
  bool sticky = false;
  long long after_point = 0;  // mantissa digits after the point
  long long dropped = 0;      // mantissa digits beyond kMaxMantissa
  for (; i < n; ++i, skip()) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (point) ++after_point;
      if (m == 1 && c == '0') continue;  // leading zeros carry no value
      if (m - 1 < kMaxMantissa) {
        buf[m++] = c;
      } else {
        ++dropped;
        sticky = sticky || c != '0';
      }
    } else if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;

  bool has_exp = false;
  long long expo = 0;
  if (i < n) {
    char c = lower(text[i]);
    if (c == 'e' || c == 'd') {
      ++i;
      skip();
      if (i == n) return std::nullopt;
      c = text[i];
    }
    bool eneg = false;
    if (c == '+' || c == '-') {
      eneg = c == '-';
      ++i;
      skip();
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
    if (i == n) return std::nullopt;
    for (; i < n; ++i, skip()) {
      const char ch = text[i];
      if (ch < '0' || ch > '9') return std::nullopt;
      if (expo < kExpClamp) expo = expo * 10 + (ch - '0');
    }
    if (eneg) expo = -expo;
    has_exp = true;
  }

  if (m == 1) return neg ? -T(0) : T(0);

  long long x = expo + dropped - (point ? after_point : d) - (has_exp ? 0 : scale);
  if (sticky) {
    buf[m++] = '1';
    --x;
  }
  const auto n_mant = static_cast<long long>(m - 1);
  if (x > kExpClamp) x = kExpClamp;
  if (x < -kExpClamp) x = -kExpClamp;
  buf[m++] = 'e';
  auto er = std::to_chars(buf + m, buf + sizeof buf, x);
  const char* first = buf + 1;
  if (neg) {
    buf[0] = '-';
    first = buf;
  }
  T value{};
  auto r = std::from_chars(first, er.ptr, value);
  if (r.ec == std::errc::result_out_of_range) {
    // The value is >= 1 exactly when its leading digit sits at or above the
    // units place: then it overflowed, otherwise it underflowed.
    const T mag = x + n_mant > 0 ? std::numeric_limits<T>::infinity() : T(0);
    return neg ? -mag : mag;
  }
  if (r.ec != std::errc() || r.ptr != er.ptr) return std::nullopt;
  return value;
}

bool has_blank(std::string_view s) { return s.find(' ') != std::string_view::npos; }

}  // namespace

std::optional<long long> parse_int_field(std::string_view field) { return parse_int(field, true); }

std::optional<double> parse_double_field(std::string_view field, int d, int scale) {
  return parse_real<double>(field, d, scale, true);
}

std::optional<float> parse_float_field(std::string_view field, int d, int scale) {
  return parse_real<float>(field, d, scale, true);
}

std::optional<long long> parse_int_token(std::string_view token) {
  if (has_blank(token)) return std::nullopt;
  return parse_int(token, false);
}

std::optional<double> parse_double_token(std::string_view token) {
  if (has_blank(token)) return std::nullopt;
  return parse_real<double>(token, 0, 0, false);
}

std::optional<float> parse_float_token(std::string_view token) {
  if (has_blank(token)) return std::nullopt;
  return parse_real<float>(token, 0, 0, false);
}

}  // namespace rio
