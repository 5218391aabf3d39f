// Record layouts in edit-descriptor notation, parsed once into a flat list
// of steps. Repeat counts and repeated groups are expanded when the layout
// is parsed, so writing or reading a record only walks the list.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rio {

class LayoutError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct Step {
    enum class Op : std::uint8_t {
        A,        // text; width 0 means "the item's own length"
        I,        // integer
        F,        // fixed point
        E,        // exponent form
        G,        // generalised
        X,        // skip `width` columns
        Literal,  // Hollerith or quoted text, `text` in the layout's pool
        Slash,    // end of record
        Scale,    // kP: `width` holds k
    };
    Op op;
    int width = 0;
    int decimals = 0;
    std::uint32_t text_pos = 0;  // Literal: offset and length in the pool
    std::uint32_t text_len = 0;

    bool is_data() const { return op <= Op::G; }
};

class Layout {
public:
    // Parses text such as "(a5,f10.3,2f8.3,f7.1,2f8.3)"; throws LayoutError
    // for a descriptor the system does not use or a malformed layout.
    explicit Layout(std::string_view text);

    const std::vector<Step>& steps() const { return steps_; }
    std::string_view literal(const Step& s) const {
        return std::string_view(pool_).substr(s.text_pos, s.text_len);
    }
    bool has_data() const { return has_data_; }
    const std::string& source() const { return source_; }

private:
    std::vector<Step> steps_;
    std::string pool_;
    std::string source_;
    bool has_data_ = false;
};

}  // namespace rio
