// Makes a line list of synthetic integrated widths: for every line of
// lines.in, the integrated equivalent width that a cluster's boxes give at
// the abundance chosen for it, computed with the engine and weighted as the
// driver weights the boxes (radius^2 x flux x star count). Reads the box
// parameter file on standard input and lines.in; writes vek.lines in the
// line-list layout.
//
// `example_synthesize` reads the box parameter file as `ewmatch` reads it
// (40 boxes of eight values, the bundled example's form).
// `linked_synthesize`, built from this file with LINKED_BOX_FILE, reads it
// as `ewmatchlinked` reads it (the box count after [M/H], seven values a
// row, the star count a real): the form of a box table of `boxsplit` once
// its keyword record is inserted.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"
#include "pelko.hpp"

namespace {

#ifdef LINKED_BOX_FILE
driver::rpars_linked_block<40> rpars;
driver::ipars_linked_block ipars;
constexpr driver::Variant kVariant = driver::Variant::linked;
constexpr const char* kHeading = "Box table lines: widths synthesized with the engine (see lines.in)";
#else
driver::rpars_block<40> rpars;
driver::ipars_block<40> ipars;
constexpr driver::Variant kVariant = driver::Variant::ewmatch;
constexpr const char* kHeading = "Example cluster lines: widths synthesized with the engine (see lines.in)";
#endif
driver::rline_block<40> rline;

// A line of lines.in: identifier, wavelength, species code, excitation
// potential, log gf and the abundance its width is computed for.
struct LineIn {
    std::string id;
    double wave, code, ep, gf, abund;
};

// Every line of lines.in, read and checked before "vek.lines" is touched:
// a missing or unreadable file, a record without its six values or with a
// value that is not a finite number ends the run with the failure report
// naming the record, and the line list of an earlier run stays as it was.
std::vector<LineIn> read_lines_in() {
    constexpr int kUnit = 21;
    static const rio::Layout a("(a)");
    const auto refuse = [](int record, const std::string& cause) {
        rio::fail("read", kUnit, "lines.in", rio::Place{record, 0, 0}, cause);
    };
    rio::open(kUnit, "lines.in", rio::Status::old);
    std::vector<LineIn> lines;
    std::string text = rio::blanks(1024);
    for (int record = 1; rio::read_eof(kUnit, a, text); ++record) {
        const std::string_view t = text;
        std::vector<std::string> fields;
        for (auto i = t.find_first_not_of(" \t"); i != std::string_view::npos; i = t.find_first_not_of(" \t", i)) {
            const auto end = t.find_first_of(" \t", i);
            fields.emplace_back(t.substr(i, end - i));
            i = end;
        }
        // Blank records and comments hold no line.
        if (fields.empty() || fields[0][0] == '#') continue;
        if (fields.size() < 6) refuse(record, "fewer than six values");
        double values[5];
        for (int k = 0; k < 5; ++k) {
            const std::string& field = fields[static_cast<std::size_t>(k) + 1];
            char* end = nullptr;
            values[k] = std::strtod(field.c_str(), &end);
            if (end == field.c_str() || *end != '\0') refuse(record, "\"" + field + "\" is not a number");
            if (!std::isfinite(values[k])) refuse(record, "\"" + field + "\" is not a finite number");
        }
        lines.push_back({fields[0], values[0], values[1], values[2], values[3], values[4]});
    }
    rio::close(kUnit);
    if (lines.empty()) rio::fail("read", kUnit, "lines.in", "no line records");
    return lines;
}

void synthesize() {
    static const rio::Layout record_layout("(A5,F10.3,F10.1,F10.3,10X,F10.3,20X,F5.1)"), a("(a)");
    // The engine-linked reading replaces the 40 boxes by the count it reads.
    driver::Driver d{kVariant, driver::Build{40, 1, 7}, driver::view(rpars, ipars, rline, nullptr, nullptr)};
    std::string keyword;
    driver::read_gc_parameters(d, keyword);
    const double feh = rpars.feh;
    const std::vector<LineIn> lines = read_lines_in();
    rio::open(20, "vek.lines");
    rio::write(20, a, kHeading);
    for (const LineIn& line : lines) {
        std::string id = line.id;
        const double wave = line.wave, code = line.code, ep = line.ep, gf = line.gf, abund = line.abund;
        id.resize(5, ' ');
        std::string record = rio::blanks(80);
        double ew = 0.0;
        rio::write_internal(record, 1, 80, record_layout, id, wave, code, ep, gf, ew);
        rio::open(8, "INPUT");
        rio::write(8, a, "example line");
        rio::write(8, a, record);
        rio::close(8);
        for (int n = 1; n <= d.build.boxes; ++n) {
            rpars.feh = feh;
            driver::produce_model_atmosphere(d, n, static_cast<int>(driver::nearest(code)), abund);
            pelko();
            if (pelko_failed()) rio::error_stop();
            std::filesystem::copy_file("OUTPUT", "output." + std::to_string(n),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        driver::get_ews_and_fluxes(d);
        driver::compute_ew_weights(d);
        ew = driver::compute_weighted_ew(d);
        rio::write(20, record_layout, id, wave, code, ep, gf, ew);
    }
    rio::close(20);
}

}  // namespace

int main() { rio::program(synthesize); }
