#pragma once

// Reading of the fixed-column and free-format text records of the engine's input files.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lte {

// A MODEL or INPUT file that cannot serve: missing, short, malformed or physically
// impossible. The message names the file and the record.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Columns first..last (1-based, inclusive) of a record; a short record reads as if padded
// with blanks, so the result may be shorter than the field or empty.
std::string_view columns(std::string_view record, int first, int last);

// One number in Fortran free-format spelling: optional sign, digits with optional point,
// optional exponent introduced by E or D (either case). No surrounding blanks.
std::optional<double> parse_number(std::string_view token);

// The value of a token that spells a number that is not finite: NaN or an infinity in any
// spelling of the C library, or a number beyond the range of a double (a D exponent read
// as E); nothing for any other token. parse_number refuses such tokens, so that in a
// free-format record they end the numbers like a word.
std::optional<double> non_finite_number(std::string_view token);

// The next blank- or comma-separated token of text from offset pos on, with pos moved
// past it; empty when only separators are left.
std::string_view next_token(std::string_view text, std::size_t& pos);

// Result of scanning a free-format record.
struct NumberScan {
  int count = 0;           // numbers converted, at most the requested maximum
  bool stopped_at_text = false;  // scanning met a token that is not a number
  std::string_view stop_token;   // that token
  std::size_t end = 0;     // offset in the text just past the last number converted
};

// Converts the blank- or comma-separated tokens of text, in order, into out[0..max-1].
// Stops at the first token that is not a number or after max numbers; what follows is
// not looked at.
NumberScan scan_numbers(std::string_view text, double* out, int max);

// Fortran Iw input: blanks are ignored and an all-blank field reads as 0.
std::optional<long> parse_integer_field(std::string_view field);

// Fortran Fw.d input: blanks are ignored, an all-blank field reads as 0, and a field
// without a decimal point or exponent has d implied decimals.
std::optional<double> parse_fixed_field(std::string_view field, int decimals);

// The records of a text file, line ends (LF or CRLF) removed. Throws InputError naming
// the file when it cannot be opened or read, or when a record is longer than the record
// I/O layer takes (rio::kMaxRecord): "read failed: file "MODEL", record 1: record longer
// than 1048576 characters".
std::vector<std::string> read_records(const std::string& path);

}  // namespace lte
