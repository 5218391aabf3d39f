// Program-level driver tests: box parameter files, line lists, the test
// engine on PATH, and the independent arithmetic of a linear curve of
// growth.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace drivertest {

struct Box {
    double teff, logg, micro, radius;
    int nstar;
};

// A box parameter file: title, the keyword record, one row per box. The
// engine-linked build's rows have no light fraction.
inline std::string box_file(const std::string& keyword_record, const std::vector<Box>& boxes,
                            bool light_fraction = true) {
    std::string s = "test cluster boxes\n" + keyword_record + "\n";
    char row[160];
    for (const auto& b : boxes) {
        std::snprintf(row, sizeof row, "  15.000  1.000 %7.1f %6.2f %5.2f %8.4f%s %d\n", b.teff, b.logg, b.micro,
                      b.radius, light_fraction ? "  0.0250" : "", b.nstar);
        s += row;
    }
    return s;
}

// The box parameter file with value `field` of box row `row` (both counted
// from 1) replaced by `text`.
inline std::string with_box_value(const std::string& file, int row, int field, const std::string& text) {
    std::string out;
    const auto records = progtest::lines_of(file);
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r != static_cast<std::size_t>(row) + 1) {
            out += records[r] + "\n";
            continue;
        }
        std::istringstream fields(records[r]);
        std::string value, record;
        for (int i = 1; fields >> value; ++i) record += "  " + (i == field ? text : value);
        out += record + "\n";
    }
    return out;
}

// Boxes on grid points (one extraction each), Teff 4000 to 5000 K.
inline std::vector<Box> grid_boxes(int count) {
    std::vector<Box> boxes;
    for (int n = 1; n <= count; ++n)
        boxes.push_back({4000.0 + 250.0 * (n % 5), 2.0, 1.5, 1.0 + n / 10.0, n});
    return boxes;
}

// Only box 1 has stars: the weighted width is box 1's width exactly.
inline std::vector<Box> single_weight_boxes(int count) {
    std::vector<Box> boxes(static_cast<std::size_t>(count), Box{4500.0, 2.0, 1.5, 1.0, 0});
    boxes[0] = {5000.0, 2.0, 1.5, 1.0, 1};
    return boxes;
}

// A line record in the layout the line tools write. The test engine takes
// its curve parameter from the excitation potential, which may be given as
// a text of up to 19 characters (columns 27-45) to carry every digit.
inline std::string line_record(const char* id, double wave, double code, double ep, double gf, double ewobs,
                               const std::string& ep_text = "") {
    char r[128];
    std::snprintf(r, sizeof r, "%-5s%10.3f%10.1f%10.3f%10s%10.3f%20s%5.1f", id, wave, code, ep, "", gf, "", ewobs);
    std::string s = r;
    if (!ep_text.empty()) s.replace(25, 20, " " + ep_text + std::string(19 - ep_text.size(), ' '));
    return s;
}

// S = sum of wt(n) (Teff(n)/5000)^p over the boxes, with the test engine's
// flux (Teff/5000)^4 in the weights: a curve W = (10^(A+gf) Teff/5000)^p
// gives the weighted width (10^(A+gf))^p S.
inline double curve_sum(const std::vector<Box>& boxes, double p, std::size_t first_weighted = 0) {
    double wsum = 0, s = 0;
    for (std::size_t i = first_weighted; i < boxes.size(); ++i) {
        double t = boxes[i].teff / 5000.0;
        double w = boxes[i].radius * boxes[i].radius * std::pow(t, 4) * boxes[i].nstar;
        wsum += w;
        s += w * std::pow(t, p);
    }
    return s / wsum;
}

// The abundance as the engine reads it from the atom record of "MODEL"
// (four decimals).
inline double model_abund(double a) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", a);
    return std::strtod(text, nullptr);
}

using progtest::lines_of;

inline progtest::Result run_driver(const std::string& exe, const progtest::WorkDir& dir, const std::string& boxes,
                                   const std::string& engine_dir = TEST_ENGINE_DIR) {
    progtest::Options o;
    o.stdin_text = boxes;
    o.path_prepend = {engine_dir};
    return progtest::run(exe, dir, o);
}

// Whether standard error ends with the failure report of a shell command
// that failed to write `file`: after the command's own message, with the
// command's status (which depends on the system).
inline bool ends_with_command_failure(const std::string& err, const std::string& file, const std::string& command) {
    const std::string lead = "write failed: file \"" + file + "\": \"" + command + "\" ended with exit status ";
    const auto records = lines_of(err);
    if (records.size() < 2 || err.back() != '\n') return false;
    const std::string& last = records.back();
    return last.rfind(lead, 0) == 0 && last.size() > lead.size() &&
           last.find_first_not_of("0123456789", lead.size()) == std::string::npos && last[lead.size()] != '0';
}

// The same for the append of "fort.9" to the run log.
inline bool ends_with_append_failure(const std::string& err) {
    return ends_with_command_failure(err, "log.output", "cat fort.9 >>log.output");
}

// The result row of a converged line.
inline std::string result_row(const char* id, double wave, double ep, double gf, double ewobs, double abund,
                              double ewcalc) {
    char r[96];
    std::snprintf(r, sizeof r, "%-5s%10.3f%8.3f%8.3f%7.1f%8.3f%8.3f", id, wave, ep, gf, ewobs, abund, ewcalc);
    return r;
}

}  // namespace drivertest
