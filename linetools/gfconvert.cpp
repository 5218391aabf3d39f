// gfconvert: a line list with linear gf (standard input) to the first six
// fields of engine line list records with log gf (standard output).
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "linetools/loggf.hpp"

namespace {

constexpr long kRecords = 1000000;

void gfconvert() {
    static const rio::Layout a60("(a60)"), loggf_layout("(f10.4)"),
        line_layout("(f10.3,f10.1,f10.3,a10,10x,f10.2)");
    std::string record = rio::blanks(60);
    std::string loggf = rio::blanks(10);
    for (long n = 0; n < kRecords; ++n) {
        if (!rio::read_eof(5, a60, record)) rio::stop();
        // Columns 1-5 hold an identifier that is not read.
        float wave = 0, code = 0, ep = 0, gf = 0, field6 = 0;
        rio::read_list_internal(rio::origin(5, 6), std::string_view(record).substr(5), wave, code, ep, gf, field6);
        // log gf arrives as a ready 10-column text, so that a gf without a
        // logarithm can be marked in its field.
        linetools::log_gf_field(loggf, gf, loggf_layout, "gfconvert", "", wave);
        rio::write(6, line_layout, wave, code, ep, loggf, field6);
    }
    if (rio::input_left(5)) rio::stop_at_limit("gfconvert", kRecords, "records");
}

}  // namespace

int main() { rio::program(gfconvert); }
