// Formatted and free-format statements: walking a parsed layout over the
// items, one record at a time, on units and on internal records.
#include "common/recio.hpp"

#include <cstring>
#include <string>

#include "common/edit.hpp"
#include "common/runend.hpp"
#include "common/units.hpp"

namespace rio {

namespace {

// A unit number is turned into its file's name for failure reports. kInternal is tested first
// because it stands for no unit, so there is no file name to look up.
std::string where_name(int unit) {
    return unit == kInternal ? std::string("internal record") : unit_file_name(unit);
}

// Walks the items one element at a time (arrays expand to their elements).
class Cursor {
public:
    // The cursor keeps a view of the caller's item list, so that list must outlive it. Skipping
    // empty arrays here and after each advance keeps one rule: when done() is false, idx_ and
    // elem_ point at an existing element. kind(), element() and advance() don't check this
    // themselves, so callers test done() first.
    explicit Cursor(Items items) : items_(items) { skip_empty(); }
    bool done() const { return idx_ >= items_.size(); }
    Item::Kind kind() const { return items_[idx_].kind; }
    // The pointer is cast to its real type before elem_ is added, so the step is counted in
    // elements and not in bytes. A ConstText item has a count of 1 and needs no offset.
    void* element() const {
        const Item& it = items_[idx_];
        switch (it.kind) {
            case Item::Kind::Int: return static_cast<int*>(it.ptr) + elem_;
            case Item::Kind::Float: return static_cast<float*>(it.ptr) + elem_;
            case Item::Kind::Double: return static_cast<double*>(it.ptr) + elem_;
            case Item::Kind::Text: return static_cast<std::string*>(it.ptr) + elem_;
            case Item::Kind::ConstText: return it.ptr;
        }
        return nullptr;
    }
    // Valid for text items alone: any kind but ConstText is read as a std::string. Callers test
    // is_text() first. The result is a view of the item's own characters, not a copy.
    std::string_view text() const {
        const Item& it = items_[idx_];
        if (it.kind == Item::Kind::ConstText) return {static_cast<const char*>(it.ptr), it.length};
        return *static_cast<std::string*>(element());
    }
    // Any kind but Float is read as a double, so the caller must have ruled out integers and
    // texts. Widening a float to double loses nothing, which lets one output path serve both.
    double real() const {
        return kind() == Item::Kind::Float ? static_cast<double>(*static_cast<float*>(element()))
                                           : *static_cast<double*>(element());
    }
    // After the last element the cursor moves to the next item that has elements. With arrays of
    // 2, 0 and 3 elements, the second advance goes from the first array straight to the third.
    void advance() {
        if (++elem_ >= items_[idx_].count) {
            elem_ = 0;
            ++idx_;
            skip_empty();
        }
    }

private:
    // An array of count 0 takes part in no field. Without this loop, element() would be asked for
    // an element that does not exist.
    void skip_empty() {
        while (idx_ < items_.size() && items_[idx_].count == 0) ++idx_;
    }
    Items items_;
    std::size_t idx_ = 0;
    std::size_t elem_ = 0;
};

bool is_text(Item::Kind k) { return k == Item::Kind::Text || k == Item::Kind::ConstText; }
bool is_real(Item::Kind k) { return k == Item::Kind::Float || k == Item::Kind::Double; }

// ---- output -----------------------------------------------------------

// Where finished records go.
struct Sink {
    int unit;
    // A null pointer here means the record goes to the unit; otherwise unit is kInternal and first
    // and last bound the target range.
    std::string* internal;     // internal write: the text holding the range
    std::size_t first, last;   // internal write: 0-based inclusive range
    int records = 0;

    void emit(std::string_view rec) {
        if (internal == nullptr) {
            units::put_record(unit, rec);
            return;
        }
        std::size_t width = last - first + 1;
        // An internal range holds exactly one record. A second one, from a slash in the layout or
        // from items left over after a full pass, fails here just like a record wider than the
        // range.
        if (records > 0 || rec.size() > width) fail("write", kInternal, "", "record too long for the internal text");
        // Blanking the whole range first removes what an earlier, longer text left there. Both
        // replacements put in as many characters as they take out, so the text keeps its length.
        // With first 2, last 6 and the record "AB", positions 2 and 3 get the letters and 4 to 6
        // are blank.
        internal->replace(first, width, width, ' ');
        internal->replace(first, rec.size(), rec);
        ++records;
    }
};

// Work buffers of the statements, kept so that records need no allocation.
std::string& field_buffer() {
    // One buffer per thread, shared by all statements: output builds numeric and padded text
    // fields in it, formatted input pads short fields in it. Its contents last until the next use.
    static thread_local std::string buf;
    return buf;
}

std::string& record_buffer() {
    // Separate from the field buffer because fields are appended from that one to this one. Each
    // statement clears it before building its first record.
    static thread_local std::string buf = [] {
        std::string s;
        s.reserve(256);
        return s;
    }();
    return buf;
}

void put_field(std::string& rec, std::size_t& col, std::string_view field) {
    // Columns skipped by X become blanks only when a later field or literal is placed after them,
    // so an X at the end of a layout adds no trailing blanks. If the record holds 3 characters and
    // col is 5, two blanks go in before the field.
    if (rec.size() < col) rec.append(col - rec.size(), ' ');
    rec.resize(col);
    rec.append(field);
    col += field.size();
}

void write_formatted(Sink& sink, const Layout& layout, Items items) {
    const auto& steps = layout.steps();
    // Without a data step the cursor would not move and the loop below would write records without
    // end. A fresh Cursor is asked, not items.size(), because a list of empty arrays has nothing
    // to write either.
    if (!layout.has_data() && !Cursor(items).done())
        fail("write", sink.unit, where_name(sink.unit), "layout has no data field for the items");
    Cursor cur(items);
    std::string& rec = record_buffer();
    rec.clear();
    std::size_t col = 0;
    int scale = 0;
    std::string& field = field_buffer();
    while (true) {
        for (const Step& s : steps) {
            // Output stops at the first data step that finds no item. Literals and slashes ahead
            // of that step have already taken effect, so a layout's leading text is written even
            // with no items. The goto leaves the switch and both loops at once.
            if (s.is_data() && cur.done()) goto finished;
            switch (s.op) {
                case Step::Op::Slash:
                    sink.emit(rec);
                    rec.clear();
                    col = 0;
                    break;
                case Step::Op::X:
                    col += static_cast<std::size_t>(s.width);
                    break;
                case Step::Op::Literal:
                    put_field(rec, col, layout.literal(s));
                    break;
                case Step::Op::Scale:
                    scale = s.width;
                    break;
                case Step::Op::A: {
                    if (!is_text(cur.kind())) fail("write", sink.unit, where_name(sink.unit), "A field for a number");
                    std::string_view t = cur.text();
                    // Width 0 means the text's own length. A wider field sets the text at its
                    // right end, a narrower one keeps its first characters: "ABC" gives "  ABC" in
                    // width 5 and "AB" in width 2.
                    if (s.width == 0 || static_cast<std::size_t>(s.width) == t.size()) {
                        put_field(rec, col, t);
                    } else if (static_cast<std::size_t>(s.width) > t.size()) {
                        field.assign(static_cast<std::size_t>(s.width) - t.size(), ' ');
                        field.append(t);
                        put_field(rec, col, field);
                    } else {
                        put_field(rec, col, t.substr(0, static_cast<std::size_t>(s.width)));
                    }
                    cur.advance();
                    break;
                }
                case Step::Op::I:
                case Step::Op::F:
                case Step::Op::E:
                case Step::Op::G: {
                    field.clear();
                    Item::Kind k = cur.kind();
                    if (k == Item::Kind::Int && (s.op == Step::Op::I || s.op == Step::Op::G)) {
                        edit_i(field, *static_cast<int*>(cur.element()), s.width);
                    } else if (is_real(k) && s.op != Step::Op::I) {
                        double v = cur.real();
                        if (s.op == Step::Op::F) edit_f(field, v, s.width, s.decimals, scale);
                        else if (s.op == Step::Op::E) edit_e(field, v, s.width, s.decimals, scale);
                        else edit_g(field, v, s.width, s.decimals, scale);
                    } else {
                        fail("write", sink.unit, where_name(sink.unit), "item does not match its field in layout " + layout.source());
                    }
                    put_field(rec, col, field);
                    cur.advance();
                    break;
                }
            }
        }
        // When the items run out exactly at the end of the layout, the loop ends here, so no extra
        // record is started.
        if (cur.done()) break;
        // Items remain: a new record, the layout from its start.
        sink.emit(rec);
        rec.clear();
        col = 0;
        scale = 0;
    }
finished:
    // The last record goes out even when it is empty: a statement with no items and no literals
    // still writes one blank line.
    sink.emit(rec);
}

// ---- input ------------------------------------------------------------

struct Source {
    int unit;
    std::string_view internal;        // internal read: the record
    const Origin* origin = nullptr;   // internal read: where the record came from, if known
    bool used = false;

    // An internal read has one record to give. The second request returns false, so a slash or
    // leftover items there look like the end of a file, and the callers turn that into "end of
    // record".
    bool next(std::string_view& rec) {
        if (unit != kInternal) return units::next_record(unit, rec);
        if (used) return false;
        used = true;
        rec = internal;
        return true;
    }

    // The failure report: on a unit, on an internal record taken from a
    // unit's record, or on an internal record of unknown origin.
    [[noreturn]] void fail(std::string_view cause) const {
        if (unit != kInternal) rio::fail("read", unit, unit_file_name(unit), cause);
        if (origin == nullptr) rio::fail("read", kInternal, "", cause);
        // The columns are those of the whole internal text, not of the single bad field: 5
        // characters taken from column 11 are reported as 11-15. For an empty text the last column
        // falls below the first, and the report then leaves the columns out.
        const Place place{origin->record, origin->first_col, origin->first_col + internal.size() - 1};
        rio::fail("read", origin->unit, unit_file_name(origin->unit), place, cause);
    }
};

[[noreturn]] void fail_value(const Source& src, const char* what, std::string_view text) {
    src.fail(std::string("bad ") + what + " \"" + std::string(text) + "\"");
}

// The w columns from col, blank-padded past the record's end.
std::string_view field_at(std::string_view rec, std::size_t col, std::size_t w, std::string& pad) {
    // The result points into the record when the field lies wholly inside it, otherwise into pad,
    // so it must be used before the next call. For the record "ABCDE", column offset 3 and width 4
    // give "DE" and two blanks.
    if (col + w <= rec.size()) return rec.substr(col, w);
    pad.assign(w, ' ');
    if (col < rec.size()) pad.replace(0, rec.size() - col, rec.substr(col));
    return pad;
}

// Stores a numeric field into the element at the cursor.
void store_field(const Source& src, Cursor& cur, const Step& s, std::string_view f, int scale) {
    switch (cur.kind()) {
        case Item::Kind::Int: {
            // The field type is checked against the item before the characters are parsed, so a
            // mismatch is reported even when the text itself would be a valid number.
            if (s.op != Step::Op::I && s.op != Step::Op::G) fail_value(src, "integer field", f);
            auto v = parse_int_field(f);
            if (!v) fail_value(src, "integer", f);
            *static_cast<int*>(cur.element()) = static_cast<int>(*v);
            break;
        }
        case Item::Kind::Float: {
            if (s.op == Step::Op::I) fail_value(src, "real field", f);
            auto v = parse_float_field(f, s.decimals, scale);
            if (!v) fail_value(src, "real", f);
            *static_cast<float*>(cur.element()) = *v;
            break;
        }
        case Item::Kind::Double: {
            if (s.op == Step::Op::I) fail_value(src, "real field", f);
            auto v = parse_double_field(f, s.decimals, scale);
            if (!v) fail_value(src, "real", f);
            *static_cast<double*>(cur.element()) = *v;
            break;
        }
        default:
            src.fail("numeric field for a text item");
    }
}

// False means the records ran out. Elements stored before that keep their new values, so a caller
// that goes on after false must not take its variables as unchanged.
bool read_formatted(Source& src, const Layout& layout, Items items) {
    const auto& steps = layout.steps();
    Cursor cur(items);
    std::string_view rec;
    // A record is taken before the layout is looked at, so a read with no items still skips one
    // record.
    if (!src.next(rec)) return false;
    std::size_t col = 0;
    int scale = 0;
    std::string& pad = field_buffer();
    while (true) {
        for (const Step& s : steps) {
            // Steps that take no item still run after the last one is filled, up to the next data
            // step. A slash there reads one more record, and the read returns false if there is
            // none.
            if (s.is_data() && cur.done()) return true;
            switch (s.op) {
                case Step::Op::Slash:
                    if (!src.next(rec)) return false;
                    col = 0;
                    break;
                case Step::Op::X:
                    col += static_cast<std::size_t>(s.width);
                    break;
                case Step::Op::Literal:
                    // The literal's columns are skipped without being compared with the record.
                    col += layout.literal(s).size();
                    break;
                case Step::Op::Scale:
                    scale = s.width;
                    break;
                case Step::Op::A: {
                    // Reading needs a std::string it can fill, so constant texts are refused along
                    // with numbers.
                    if (cur.kind() != Item::Kind::Text) src.fail("A field for a number");
                    std::string& var = *static_cast<std::string*>(cur.element());
                    std::size_t len = var.size();
                    std::size_t w = s.width == 0 ? len : static_cast<std::size_t>(s.width);
                    std::string_view f = field_at(rec, col, w, pad);
                    // The variable keeps its length in both branches. A field wider than it gives
                    // its last characters: "ABCDE" read with width 5 into a length of 3 stores
                    // "CDE". A narrower field is stored at the left and filled up with blanks.
                    if (w >= len) {
                        var.assign(f.substr(w - len));
                    } else {
                        var.assign(f);
                        var.append(len - w, ' ');
                    }
                    col += w;
                    cur.advance();
                    break;
                }
                default: {
                    std::size_t w = static_cast<std::size_t>(s.width);
                    store_field(src, cur, s, field_at(rec, col, w, pad), scale);
                    col += w;
                    cur.advance();
                    break;
                }
            }
        }
        if (cur.done()) return true;
        // Checked after the first pass, before another record is read: with no data step the loop
        // would otherwise eat the rest of the file without storing anything.
        if (!layout.has_data()) src.fail("layout has no data field for the items");
        if (!src.next(rec)) return false;
        col = 0;
        scale = 0;
    }
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// Values may be spread over several records, and new ones are read until every element is filled.
// What follows the last value in its record is dropped, because the next statement starts with a
// new record.
bool read_free(Source& src, Items items) {
    Cursor cur(items);
    std::string_view rec;
    if (!src.next(rec)) return false;
    std::size_t i = 0;
    while (!cur.done()) {
        while (i < rec.size() && is_separator(rec[i])) ++i;
        // A run of separators counts as one, so "1,,2" holds two values. Blank records are passed
        // over in the same way.
        if (i >= rec.size()) {
            if (!src.next(rec)) return false;
            i = 0;
            continue;
        }
        std::size_t start = i;
        std::string_view token;
        char q = rec[i];
        // Quotes have a meaning only for a text variable; for a number they stay in the token and
        // reach the parser. Inside quotes, blanks and commas belong to the value. If the closing
        // quote is missing, the value runs to the end of the record.
        if ((q == '\'' || q == '"') && cur.kind() == Item::Kind::Text) {
            std::size_t end = rec.find(q, i + 1);
            if (end == std::string_view::npos) end = rec.size();
            token = rec.substr(i + 1, end - i - 1);
            i = end < rec.size() ? end + 1 : end;
        } else {
            while (i < rec.size() && !is_separator(rec[i])) ++i;
            token = rec.substr(start, i - start);
        }
        switch (cur.kind()) {
            case Item::Kind::Int: {
                auto v = parse_int_token(token);
                if (!v) fail_value(src, "integer", token);
                *static_cast<int*>(cur.element()) = static_cast<int>(*v);
                break;
            }
            case Item::Kind::Float: {
                auto v = parse_float_token(token);
                if (!v) fail_value(src, "real", token);
                *static_cast<float*>(cur.element()) = *v;
                break;
            }
            case Item::Kind::Double: {
                auto v = parse_double_token(token);
                if (!v) fail_value(src, "real", token);
                *static_cast<double*>(cur.element()) = *v;
                break;
            }
            case Item::Kind::Text: {
                std::string& var = *static_cast<std::string*>(cur.element());
                std::size_t len = var.size();
                // Unlike a formatted A field, a token that is too long keeps its first characters:
                // "ABCDE" into a length of 3 stores "ABC". Shorter tokens are filled up with
                // blanks to the variable's length.
                var.assign(token.substr(0, len));
                var.append(len - var.size(), ' ');
                break;
            }
            case Item::Kind::ConstText:
                src.fail("read into a constant text");
        }
        cur.advance();
    }
    return true;
}

void write_free(int unit, Items items) {
    constexpr std::size_t kLineLimit = 79;  // a record never reaches column 80
    Cursor cur(items);
    std::string& rec = record_buffer();
    rec.clear();
    std::string token;
    for (; !cur.done(); cur.advance()) {
        token.clear();
        Item::Kind k = cur.kind();
        bool text = is_text(k);
        if (text) token.append(cur.text());
        else if (k == Item::Kind::Int) list_int(token, *static_cast<int*>(cur.element()));
        else list_real(token, cur.real());
        // A text that starts a record gets one blank in front. Nothing is put between later texts,
        // so "AB" and "CD" come out as " ABCD".
        std::size_t lead = (text && rec.empty()) ? 1 : 0;
        // A token that would pass the limit starts a new record: after 70 characters, 9 more still
        // fit, while 10 make 80 and cause the break. The test is skipped for an empty record, so
        // no blank line goes out ahead of a long token.
        if (!rec.empty() && rec.size() + token.size() > kLineLimit) {
            units::put_record(unit, rec);
            rec.clear();
            lead = text ? 1 : 0;
        }
        if (lead) rec.push_back(' ');
        rec.append(token);
    }
    // Writes the record still being built. With no items this is an empty line.
    units::put_record(unit, rec);
}

}  // namespace

void write(int unit, const Layout& layout, Items items) {
    Sink sink{unit, nullptr, 0, 0};
    write_formatted(sink, layout, items);
}

bool read_eof(int unit, const Layout& layout, Items items) {
    Source src{unit, {}};
    return read_formatted(src, layout, items);
}

void read(int unit, const Layout& layout, Items items) {
    // The reading is left to the form that returns false, and this one turns false into the
    // failure report. Malformed values have already ended the run inside that call.
    if (!read_eof(unit, layout, items)) fail("read", unit, where_name(unit), "end of file");
}

void write_list(int unit, Items items) { write_free(unit, items); }

bool read_list_eof(int unit, Items items) {
    Source src{unit, {}};
    return read_free(src, items);
}

void read_list(int unit, Items items) {
    if (!read_list_eof(unit, items)) fail("read", unit, where_name(unit), "end of file");
}

void read_record(int unit, std::string& record) {
    if (!read_record_eof(unit, record)) fail("read", unit, where_name(unit), "end of file");
}

bool read_record_eof(int unit, std::string& record) {
    std::string_view rec;
    if (!units::next_record(unit, rec)) return false;
    // The string takes the record's length, whereas a text item in the other reads keeps its own.
    // At the end of the file it is left untouched.
    record.assign(rec);
    return true;
}

void write_internal(std::string& text, std::size_t first_col, std::size_t last_col,
                    const Layout& layout, Items items) {
    // The test must come before the subtractions below, since column 0 minus 1 would wrap around
    // to a huge position. Columns 3 to 7 become positions 2 to 6, a width of 5.
    if (first_col < 1 || last_col < first_col || last_col > text.size())
        fail("write", kInternal, "", "column range outside the text");
    Sink sink{kInternal, &text, first_col - 1, last_col - 1};
    write_formatted(sink, layout, items);
}

void read_internal(std::string_view record, const Layout& layout, Items items) {
    Source src{kInternal, record};
    // False can mean here that the layout or the items asked for a second record, as the first
    // request always succeeds.
    if (!read_formatted(src, layout, items)) src.fail("end of record");
}

void read_list_internal(std::string_view record, Items items) {
    Source src{kInternal, record};
    if (!read_free(src, items)) src.fail("end of record");
}

void read_internal(const Origin& from, std::string_view record, const Layout& layout, Items items) {
    // The source keeps a pointer to the caller's origin, which is needed just for the length of
    // this call. It changes the failure report and has no effect on how the values are read.
    Source src{kInternal, record, &from};
    if (!read_formatted(src, layout, items)) src.fail("end of record");
}

void read_list_internal(const Origin& from, std::string_view record, Items items) {
    Source src{kInternal, record, &from};
    if (!read_free(src, items)) src.fail("end of record");
}

}  // namespace rio
