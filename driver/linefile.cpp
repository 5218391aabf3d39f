// The line list "vek.lines" and the engine line file "INPUT".
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {
constexpr int kList = 7;
constexpr int kInput = 8;
}  // namespace

// Reopens the list on every call and reads forward to record k, so no position is kept between
// lines: k = 3 reads the heading and three records.
void read_line_info(Driver& d, int k) {
    static const rio::Layout a80("(a80)"), a5("(a5)");
    rio::open(kList, "vek.lines", rio::Status::old);
    std::string heading = rio::blanks(80);
    rio::read(kList, a80, heading);
    // The heading goes out before record k is found, so a run that stops at the end of the list
    // leaves "INPUT" with the heading alone.
    rio::open(kInput, "INPUT");
    rio::write(kInput, a80, heading);
    std::string record = rio::blanks(80);
    for (int i = 1; i <= k; ++i) {
        // A list with fewer than k records ends the whole run here, which is how analyse_line_list
        // finishes a list shorter than its limit.
        if (!rio::read_eof(kList, a80, record)) rio::stop();
    }
    rio::write(kInput, a80, record);
    // Closed here so that the engine, run later, finds the complete record.
    rio::close(kInput);
    rlpars_block& line = *d.b.line;
    rio::read_list_internal(rio::origin(kList, 6), std::string_view(record).substr(5), line.wave, line.code,
                            line.ep, line.gf, line.ewobs);
    rio::read_internal(rio::origin(kList), std::string_view(record).substr(0, 5), a5, d.b.id->lineid);
    rio::close(kList);
}

bool lines_left(int k) {
    static const rio::Layout a80("(a80)");
    rio::open(kList, "vek.lines", rio::Status::old);
    // Past the heading and the first k line records.
    std::string record = rio::blanks(80);
    // Counting from 0 includes the heading: k = 1000 passes 1001 records, and a shorter list
    // leaves the loop early.
    for (int i = 0; i <= k; ++i)
        if (!rio::read_eof(kList, a80, record)) break;
    const bool left = rio::input_left(kList);
    rio::close(kList);
    return left;
}

void read_line_info(int& iatom, double& code, double& wave, double& ewobs, std::string& lineid) {
    static const rio::Layout a80("(a80)"), a5("(a5)");
    rio::open(kInput, "INPUT", rio::Status::old);
    std::string record = rio::blanks(80);
    rio::read(kInput, a80, record);
    rio::read(kInput, a80, record);
    std::string_view r = record;
    rio::read_list_internal(rio::origin(kInput, 16), r.substr(15, 10), code);
    // A code outside the solar table gives atom 0; the caller refuses that line before using it.
    iatom = has_solar_abundance(code) ? static_cast<int>(nearest(code)) : 0;
    rio::read_list_internal(rio::origin(kInput, 6), r.substr(5, 10), wave);
    rio::read_list_internal(rio::origin(kInput, 76), r.substr(75, 5), ewobs);
    // The identifier is only needed for a warning about the line.
    lineid = rio::blanks(5);
    rio::read_internal(rio::origin(kInput), r.substr(0, 5), a5, lineid);
    rio::close(kInput);
}

}  // namespace driver
