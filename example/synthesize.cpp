// Makes a line list of synthetic integrated widths: for every line of
// lines.in, the integrated equivalent width that a cluster's boxes give at
// the abundance chosen for it, computed with the engine and weighted as the
// driver weights the boxes (radius^2 x flux x star count). Reads the box
// parameter file on standard input and lines.in; writes vek.lines in the
// line-list layout. The list is replaced only once every line has its
// width: a run that fails leaves the list of an earlier run as it was.
//
// `example_synthesize` reads the box parameter file as `ewmatch` reads it
// (40 boxes of eight values, the bundled example's form).
// `linked_synthesize`, built from this file with LINKED_BOX_FILE, reads it
// as `ewmatchlinked` reads it (the box count after [M/H], seven values a
// row, the star count a real): the form of a box table of `boxsplit` once
// its keyword record is inserted.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"
#include "pelko.hpp"

namespace {

#ifdef LINKED_BOX_FILE
driver::rpars_linked_block<40> rpars;
driver::ipars_linked_block ipars;
constexpr driver::Variant kVariant = driver::Variant::linked;
constexpr const char* kProgram = "linked_synthesize";
constexpr const char* kHeading = "Box table lines: widths synthesized with the engine (see lines.in)";
#else
driver::rpars_block<40> rpars;
driver::ipars_block<40> ipars;
constexpr driver::Variant kVariant = driver::Variant::ewmatch;
constexpr const char* kProgram = "example_synthesize";
constexpr const char* kHeading = "Example cluster lines: widths synthesized with the engine (see lines.in)";
#endif
driver::rline_block<40> rline;

// A line of lines.in: identifier, wavelength, species code, excitation
// potential, log gf and the abundance its width is computed for; the atom
// number of its model file.
struct LineIn {
    std::string id;
    double wave, code, ep, gf, abund;
    int atom;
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
        // The atom number of the model file is the code's nearest integer,
        // which must be an int; the engine judges the codes within that.
        const double atom = driver::nearest(values[1]);
        if (!(atom >= std::numeric_limits<int>::min() && atom <= std::numeric_limits<int>::max()))
            refuse(record, "species code \"" + fields[2] + "\" out of range");
        lines.push_back({fields[0], values[0], values[1], values[2], values[3], values[4], static_cast<int>(atom)});
    }
    rio::close(kUnit);
    if (lines.empty()) rio::fail("read", kUnit, "lines.in", "no line records");
    return lines;
}

// Puts the new list in the place of "vek.lines" whole: written under
// another name in the same directory and renamed over the list, so that no
// reader ever sees a cut list and a link named "vek.lines" is replaced,
// not written through. A list that cannot be put in place ends the run with
// the failure report, and its partial copy is removed.
void replace_line_list(const std::string& text) {
    constexpr const char* kList = "vek.lines";
    constexpr const char* kPartial = "vek.lines.partial";
    const auto refuse = [&](int err) {
        ::unlink(kPartial);
        rio::fail("write", rio::kNoUnit, kList, std::strerror(err));
    };
    // A partial copy is left only by a run that was killed while writing it.
    ::unlink(kPartial);
    const int fd = ::open(kPartial, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) refuse(errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            refuse(err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) refuse(errno);
    if (std::rename(kPartial, kList) != 0) refuse(errno);
}

void synthesize() {
    static const rio::Layout record_layout("(A5,F10.3,F10.1,F10.3,10X,F10.3,20X,F5.1)"), a("(a)");
    // The engine's entry is called in this process; before each call the
    // driver's engine step removes the engine's and the box's earlier output.
    driver::LinkedSteps engine{pelko, nullptr, nullptr};
    // The engine-linked reading replaces the 40 boxes by the count it reads.
    driver::Driver d{kVariant, driver::Build{40, 1, 7}, driver::view(rpars, ipars, rline, nullptr, nullptr), &engine};
    std::string keyword;
    driver::read_gc_parameters(d, keyword);
    // Box rows beyond the 40 that `ewmatch` reads would be left out of
    // every width: the run ends before any engine run, and the list stays
    // as it was. The engine-linked reading takes the rows it counts.
    if (kVariant == driver::Variant::ewmatch && rio::input_left(5))
        rio::stop_at_limit(kProgram, d.build.boxes, "boxes");
    const double feh = rpars.feh;
    const std::vector<LineIn> lines = read_lines_in();
    std::string list = std::string(kHeading) + "\n";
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
            driver::produce_model_atmosphere(d, n, line.atom, abund);
            driver::run_engine(d, n);
            if (pelko_failed()) rio::error_stop();
            const std::string copy = "output." + std::to_string(n);
            std::error_code failure;
            std::filesystem::copy_file("OUTPUT", copy, failure);
            if (failure) rio::fail("write", rio::kNoUnit, copy, failure.message());
        }
        driver::get_ews_and_fluxes(d);
        driver::compute_ew_weights(d);
        ew = driver::compute_weighted_ew(d);
        rio::write_internal(record, 1, 80, record_layout, id, wave, code, ep, gf, ew);
        list += record + "\n";
    }
    replace_line_list(list);
}

}  // namespace

int main() { rio::program(synthesize); }
