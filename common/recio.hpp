// Fixed-column record I/O on numbered units, the way every program of the
// toolkit reads and writes its files and standard streams.
//
// Units 0..99. Unit 5 is standard input, 6 standard output, 0 standard
// error, connected from the start. A unit used without an open connects the
// file "fort." + number. Records are text lines.
//
// Items are passed by reference: int (32-bit), float, double, std::string
// (a text variable: its current length is its fixed length, reads fill it
// to that length), texts for output (string literals, std::string_view),
// and arrays as rio::arr(pointer, count).
//
// Statements without an end-of-file branch end the run with the failure
// report when the file ends, a value is malformed, or an open or write
// fails. The `_eof` forms return false at the end of the file instead.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/layout.hpp"

namespace rio {

// ---- items ----------------------------------------------------------------
struct Item {
    enum class Kind : unsigned char { Int, Float, Double, Text, ConstText };
    Kind kind;
    void* ptr;             // Text: std::string*; ConstText: const char*
    std::size_t count;     // number of elements (arrays), 1 for scalars
    std::size_t length;    // ConstText: its length

    Item(int& v) : kind(Kind::Int), ptr(&v), count(1), length(0) {}
    Item(float& v) : kind(Kind::Float), ptr(&v), count(1), length(0) {}
    Item(double& v) : kind(Kind::Double), ptr(&v), count(1), length(0) {}
    Item(std::string& v) : kind(Kind::Text), ptr(&v), count(1), length(0) {}
    // Values for output only. Numeric temporaries are copied into the item
    // so that expressions such as ew[n] * wt[n] can be written directly.
    Item(const int& v) : Item(const_cast<int&>(v)) {}
    Item(const float& v) : Item(const_cast<float&>(v)) {}
    Item(const double& v) : Item(const_cast<double&>(v)) {}
    Item(const std::string& v)
        : kind(Kind::ConstText), ptr(const_cast<char*>(v.data())), count(1), length(v.size()) {}
    Item(std::string_view v)
        : kind(Kind::ConstText), ptr(const_cast<char*>(v.data())), count(1), length(v.size()) {}
    Item(const char* v)
        : kind(Kind::ConstText), ptr(const_cast<char*>(v)), count(1),
          length(std::char_traits<char>::length(v)) {}

    static Item array(int* p, std::size_t n) { return Item(Kind::Int, p, n); }
    static Item array(float* p, std::size_t n) { return Item(Kind::Float, p, n); }
    static Item array(double* p, std::size_t n) { return Item(Kind::Double, p, n); }
    static Item array(std::string* p, std::size_t n) { return Item(Kind::Text, p, n); }

private:
    Item(Kind k, void* p, std::size_t n) : kind(k), ptr(p), count(n), length(0) {}
};

// An array item: `count` consecutive elements starting at `first`.
template <class T>
Item arr(T* first, std::size_t count) {
    return Item::array(first, count);
}
template <class T>
Item arr(const T* first, std::size_t count) {
    return Item::array(const_cast<T*>(first), count);
}

using Items = std::span<const Item>;

// ---- units ----------------------------------------------------------------
enum class Status { unknown, old, replace };

// Connects `unit` to the file (trailing blanks of the name dropped). A unit
// already connected is closed first. Status old requires the file; without a
// status an existing file is opened at its start without being emptied and a
// missing one is created; status replace creates the file or empties it, so
// that no tail of an older file outlives a run that fails. A file held by
// another unit is refused (and left as it is).
void open(int unit, std::string_view name, Status status = Status::unknown);
// Closing or rewinding a unit whose last operation was a write cuts the
// file after the last record written.
void close(int unit, bool delete_file = false);
void rewind(int unit);
// Writes out what the unit holds buffered.
void flush(int unit);
// Name of the file connected to `unit`, empty when not connected.
std::string unit_file_name(int unit);
// The unit connected to the named file, -1 when none is. Standard input,
// output and error count when they are regular files.
int connected_unit(std::string_view name);

// ---- formatted records ----------------------------------------------------
void write(int unit, const Layout& layout, Items items);
void read(int unit, const Layout& layout, Items items);
bool read_eof(int unit, const Layout& layout, Items items);

// ---- free format ----------------------------------------------------------
void write_list(int unit, Items items);
void read_list(int unit, Items items);
bool read_list_eof(int unit, Items items);

// ---- whole records ----------------------------------------------------------
// Reads the next record of `unit` as it stands, whatever its length: not
// padded and not cut, for the checks a fixed-length read cannot make (what
// lies beyond its last column). End of file: the failure report.
void read_record(int unit, std::string& record);
bool read_record_eof(int unit, std::string& record);

// The longest record a read takes, its line end not counted. A longer one is
// no text record (a file without line ends, /dev/zero): the read ends the run
// with the failure report instead of growing without bound.
inline constexpr std::size_t kMaxRecord = std::size_t{1} << 20;
// The cause that report gives: "record longer than 1048576 characters".
std::string record_too_long();

// ---- internal records: a column range of a fixed-length text ------------
// Columns are 1-based and inclusive; the range must lie within the text.
// An internal write fills the whole range (blank-padded).
void write_internal(std::string& text, std::size_t first_col, std::size_t last_col,
                    const Layout& layout, Items items);
void read_internal(std::string_view record, const Layout& layout, Items items);
void read_list_internal(std::string_view record, Items items);

// Where the text of an internal read was taken from: columns `first_col` on
// of record number `record` of `unit`. A failure of the read then names the
// unit, its file, the record and the columns instead of "internal record".
struct Origin {
    int unit;
    long record;
    std::size_t first_col;
};
// The origin of text taken from column `first_col` on of the record last
// read on `unit`.
Origin origin(int unit, std::size_t first_col = 1);
void read_internal(const Origin& from, std::string_view record, const Layout& layout, Items items);
void read_list_internal(const Origin& from, std::string_view record, Items items);

// Variadic conveniences: rio::write(6, layout, a, b, c).
namespace detail {
template <class F, class... T>
decltype(auto) with_items(F&& f, T&&... items) {
    if constexpr (sizeof...(T) == 0) {
        return f(Items{});
    } else {
        const Item list[] = {Item(items)...};
        return f(Items(list, sizeof...(T)));
    }
}
}  // namespace detail

template <class... T>
void write(int unit, const Layout& layout, T&&... items) {
    detail::with_items([&](Items l) { write(unit, layout, l); }, items...);
}
template <class... T>
void read(int unit, const Layout& layout, T&&... items) {
    detail::with_items([&](Items l) { read(unit, layout, l); }, items...);
}
template <class... T>
bool read_eof(int unit, const Layout& layout, T&&... items) {
    return detail::with_items([&](Items l) { return read_eof(unit, layout, l); }, items...);
}
template <class... T>
void write_list(int unit, T&&... items) {
    detail::with_items([&](Items l) { write_list(unit, l); }, items...);
}
template <class... T>
void read_list(int unit, T&&... items) {
    detail::with_items([&](Items l) { read_list(unit, l); }, items...);
}
template <class... T>
bool read_list_eof(int unit, T&&... items) {
    return detail::with_items([&](Items l) { return read_list_eof(unit, l); }, items...);
}
template <class... T>
void write_internal(std::string& text, std::size_t first_col, std::size_t last_col,
                    const Layout& layout, T&&... items) {
    detail::with_items(
        [&](Items l) { write_internal(text, first_col, last_col, layout, l); }, items...);
}
template <class... T>
void read_internal(std::string_view record, const Layout& layout, T&&... items) {
    detail::with_items([&](Items l) { read_internal(record, layout, l); }, items...);
}
template <class... T>
void read_list_internal(std::string_view record, T&&... items) {
    detail::with_items([&](Items l) { read_list_internal(record, l); }, items...);
}
template <class... T>
void read_internal(const Origin& from, std::string_view record, const Layout& layout, T&&... items) {
    detail::with_items([&](Items l) { read_internal(from, record, layout, l); }, items...);
}
template <class... T>
void read_list_internal(const Origin& from, std::string_view record, T&&... items) {
    detail::with_items([&](Items l) { read_list_internal(from, record, l); }, items...);
}

// A text of n blanks: a fixed-length text variable.
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }
// The text with trailing blanks dropped.
std::string_view trim_right(std::string_view text);

}  // namespace rio
