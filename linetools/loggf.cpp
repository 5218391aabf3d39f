/*
 * Turns a linear gf into fixed-width log gf text: a finite logarithm is written through the
 * caller's layout, otherwise the field becomes asterisks and one message goes to unit 0.
 */
#include "linetools/loggf.hpp"

#include <charconv>
#include <cmath>

#include "common/edit.hpp"
#include "common/recio.hpp"

namespace linetools {

void log_gf_field(std::string& field, float gf, const rio::Layout& layout, std::string_view program,
                  std::string_view id, float wave) {
    const float loggf = std::log10(gf);
    if (std::isfinite(loggf)) {
        rio::write_internal(field, 1, field.size(), layout, loggf);
        return;
    }
    field.assign(field.size(), '*');

    std::string message(program);
    message += ": line ";
    // For a blank or empty id the search returns npos; clamping it to the size yields an empty
    // view, where substr would otherwise throw.
    const std::string_view trimmed_id = rio::trim_right(id.substr(std::min(id.find_first_not_of(' '), id.size())));
    if (!trimmed_id.empty()) {
        message += trimmed_id;
        message += ' ';
    }
    std::string wave_text;
    rio::edit_f(wave_text, wave, 10, 3);
    message += wave_text.substr(std::min(wave_text.find_first_not_of(' '), wave_text.size()));
    // The shortest text that reads back as the same single-precision gf.
    char gf_text[32];
    // to_chars writes no terminating null, so r.ptr is what marks the end for the append below.
    auto r = std::to_chars(gf_text, gf_text + sizeof gf_text, gf);
    message += ": gf ";
    message.append(gf_text, r.ptr);
    message += " has no finite logarithm, log gf written as asterisks";
    static const rio::Layout a("(a)");
    rio::write(0, a, message);
}

}  // namespace linetools
