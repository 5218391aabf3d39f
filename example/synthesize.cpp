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
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

void synthesize() {
    static const rio::Layout record_layout("(A5,F10.3,F10.1,F10.3,10X,F10.3,20X,F5.1)"), a("(a)");
    // The engine-linked reading replaces the 40 boxes by the count it reads.
    driver::Driver d{kVariant, driver::Build{40, 1, 7}, driver::view(rpars, ipars, rline, nullptr, nullptr)};
    std::string keyword;
    driver::read_gc_parameters(d, keyword);
    const double feh = rpars.feh;
    std::ifstream in("lines.in");
    rio::open(20, "vek.lines");
    rio::write(20, a, kHeading);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string id;
        double wave, code, ep, gf, abund;
        fields >> id >> wave >> code >> ep >> gf >> abund;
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
