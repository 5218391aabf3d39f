// Fixtures of the line-list builder and converter tests: records made of
// 10-column fields, so that every column of an expected record can be read
// off the test.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/testing/progtest.hpp"

namespace linebuild_test {

// The fields side by side; each must be given at its full width.
inline std::string cols(std::initializer_list<std::string_view> fields) {
    std::string r;
    for (auto f : fields) r += f;
    return r;
}

// The records as a file: each followed by a line end.
inline std::string file_of(std::initializer_list<std::string> records) {
    std::string s;
    for (const auto& r : records) s += r + "\n";
    return s;
}

// A record in the layout of the line list file: identifier, wavelength,
// species code, EP, log gf, EW in columns 1-5, 6-15, 16-25, 26-35, 46-55,
// 76-80 (80 columns).
inline std::string line_list_record(const char* id, const char* wave, const char* code, const char* ep,
                                    const char* gf, const char* ew) {
    char r[96];
    std::snprintf(r, sizeof r, "%-5s%10s%10s%10s%10s%10s%20s%5s", id, wave, code, ep, "", gf, "", ew);
    return r;
}

inline progtest::Result run_with_input(const std::string& exe, const progtest::WorkDir& dir,
                                       const std::string& input) {
    progtest::Options o;
    o.stdin_text = input;
    return progtest::run(exe, dir, o);
}

}  // namespace linebuild_test
