/*
 * Turns layout text into a flat list of steps in a single pass from left to right. parse_list and
 * parse_item call each other for nested groups; a group comes back as a finished list and is
 * copied into its parent as often as its repeat count says. Literal text goes into the pool owned
 * by the Layout, and steps refer to it by offset and length. Malformed text leaves the constructor
 * as a LayoutError, so a half-parsed Layout never exists.
 */
#include "common/layout.hpp"

#include <cctype>

namespace rio {

namespace {

// Repeats are expanded when a layout is parsed. Far beyond any record of
// the system, this bound keeps nested repeat counts from expanding a short
// text into billions of steps.
constexpr std::size_t kMaxSteps = 100000;

class Parser {
public:
    Parser(std::string_view text, std::string& pool) : s_(text), pool_(pool) {}

    std::vector<Step> parse_all() {
        skip_blanks();
        expect('(');
        std::vector<Step> steps = parse_list();
        expect(')');
        skip_blanks();
        if (i_ != s_.size()) error("text after the closing parenthesis");
        return steps;
    }

private:
    std::string_view s_;
    std::string& pool_;
    std::size_t i_ = 0;

    // The column is one-based and marks where scanning stood, which can lie beyond the start of
    // the faulty item.
    [[noreturn]] void error(const std::string& what) const {
        throw LayoutError("layout \"" + std::string(s_) + "\": " + what + " at column " +
                          std::to_string(i_ + 1));
    }
    void skip_blanks() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    bool at(char c) {
        skip_blanks();
        return i_ < s_.size() && s_[i_] == c;
    }
    void expect(char c) {
        if (!at(c)) error(std::string("expected '") + c + "'");
        ++i_;
    }
    bool digit_next() {
        skip_blanks();
        return i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]));
    }
    // Blanks are skipped before the first digit but not between digits. The bound is tested after
    // every digit, so v is at most 100000 before the next multiplication and cannot overflow.
    int number() {
        if (!digit_next()) error("expected a number");
        long v = 0;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            v = v * 10 + (s_[i_] - '0');
            if (v > 100000) error("number too large");
            ++i_;
        }
        return static_cast<int>(v);
    }

    void make_room(const std::vector<Step>& out, std::size_t more) const {
        // The first test must come first: without it the unsigned subtraction would wrap around
        // for a list already too long.
        if (out.size() > kMaxSteps || more > kMaxSteps - out.size())
            error("expands to more than " + std::to_string(kMaxSteps) + " descriptors");
    }

    Step literal(std::string_view text) {
        Step st{Step::Op::Literal};
        // An offset stays valid when the pool reallocates, and the copies of a repeated group
        // share one stored text.
        st.text_pos = static_cast<std::uint32_t>(pool_.size());
        st.text_len = static_cast<std::uint32_t>(text.size());
        pool_.append(text);
        return st;
    }

    // Items of a list up to (not including) the closing parenthesis.
    std::vector<Step> parse_list() {
        std::vector<Step> out;
        bool need_separator = false;
        while (true) {
            skip_blanks();
            if (i_ >= s_.size()) error("missing ')'");
            char c = s_[i_];
            // The parenthesis is left in place; the caller consumes it with expect.
            if (c == ')') break;
            if (c == ',') {
                ++i_;
                need_separator = false;
                continue;
            }
            if (c == '/') {
                ++i_;
                out.push_back(Step{Step::Op::Slash});
                // A slash separates by itself, so "a5/a5" needs no comma.
                need_separator = false;
                continue;
            }
            if (need_separator) error("expected ',' between descriptors");
            parse_item(out);
            make_room(out, 0);
            // A scale factor may be followed directly by its descriptor
            // ("1PE10.3"); everything else needs a separator.
            need_separator = !(out.size() > 0 && out.back().op == Step::Op::Scale);
        }
        return out;
    }

    // Expects a character other than ')', ',' or '/' at the position, which parse_list has
    // checked. A leading number is a repeat count for groups and data descriptors, but the text
    // length for H, the column count for X and the factor for P. -1 means no number was given,
    // which keeps an explicit 0 distinguishable.
    void parse_item(std::vector<Step>& out) {
        skip_blanks();
        char c = s_[i_];
        if (c == '\'' || c == '"') {
            out.push_back(literal(quoted(c)));
            return;
        }
        int repeat = -1;
        if (std::isdigit(static_cast<unsigned char>(c))) repeat = number();
        skip_blanks();
        if (i_ >= s_.size()) error("layout ends inside a descriptor");
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_])));
        if (c == '(') {
            ++i_;
            std::vector<Step> group = parse_list();
            expect(')');
            int n = repeat < 0 ? 1 : repeat;
            if (n == 0) error("repeat count 0");
            // Tested before copying: in "1000(1000(x))" the inner group gives 1000 steps, and the
            // outer one is refused at 1000000 without being built.
            make_room(out, group.size() * static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) out.insert(out.end(), group.begin(), group.end());
            return;
        }
        ++i_;
        switch (c) {
            case 'H': {
                if (repeat <= 0) error("Hollerith text without its length");
                if (i_ + static_cast<std::size_t>(repeat) > s_.size()) error("Hollerith text runs past the end");
                // The counted characters are taken raw, so "3H a)" yields " a)", with the blank
                // and the parenthesis as text.
                out.push_back(literal(s_.substr(i_, static_cast<std::size_t>(repeat))));
                i_ += static_cast<std::size_t>(repeat);
                return;
            }
            case 'X': {
                Step st{Step::Op::X};
                // "5x" becomes one step of width 5, not five steps.
                st.width = repeat < 0 ? 1 : repeat;
                out.push_back(st);
                return;
            }
            case 'P': {
                if (repeat < 0) error("scale factor without its value");
                Step st{Step::Op::Scale};
                st.width = repeat;
                out.push_back(st);
                return;
            }
            case 'A':
            case 'I':
            case 'F':
            case 'E':
            case 'G': {
                Step st{c == 'A'   ? Step::Op::A
                        : c == 'I' ? Step::Op::I
                        : c == 'F' ? Step::Op::F
                        : c == 'E' ? Step::Op::E
                                   : Step::Op::G};
                if (c == 'A') {
                    // "a" and "a0" both give width 0, the item's own length; the other descriptors
                    // refuse 0 below.
                    st.width = digit_next() ? number() : 0;
                } else {
                    st.width = number();
                    if (c != 'I') {
                        expect('.');
                        st.decimals = number();
                    }
                }
                if (c != 'A' && st.width == 0) error("field width 0");
                int n = repeat < 0 ? 1 : repeat;
                if (n == 0) error("repeat count 0");
                make_room(out, static_cast<std::size_t>(n));
                for (int k = 0; k < n; ++k) out.push_back(st);
                return;
            }
            default:
                // Steps back onto the letter, so that the message and its column name it.
                --i_;
                error(std::string("descriptor '") + s_[i_] + "' is not supported");
        }
    }

    std::string quoted(char q) {
        ++i_;
        std::string text;
        while (true) {
            if (i_ >= s_.size()) error("unterminated quoted text");
            char c = s_[i_++];
            if (c == q) {
                // A doubled quote stands for one: 'it''s' gives it's. The other kind of quote is
                // plain text here.
                if (i_ < s_.size() && s_[i_] == q) {
                    text.push_back(q);
                    ++i_;
                    continue;
                }
                return text;
            }
            text.push_back(c);
        }
    }
};

}  // namespace

Layout::Layout(std::string_view text) : source_(text) {
    // The parser only views the caller's text and writes into pool_, so it must not outlive this
    // constructor; source_ keeps its own copy.
    Parser p(text, pool_);
    steps_ = p.parse_all();
    // A layout of only literals, skips, slashes and scale factors, such as "(1x,'end')", leaves
    // has_data_ false.
    for (const Step& s : steps_)
        if (s.is_data()) has_data_ = true;
}

}  // namespace rio
