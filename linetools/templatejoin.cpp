// templatejoin: measured lines (standard input) given the atomic data of the
// line template "LINE.template1"; joined lines go to standard output as line
// list records, the others to the reject list "fort.20".
#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "linetools/loggf.hpp"

namespace {

constexpr int kTemplate = 7;
constexpr int kRejects = 20;
constexpr long kSteps = 1000;
// A measured line is the template line when strictly closer than this, Å.
constexpr float kJoin = 0.01f;

struct TemplateLine {
    std::string id = rio::blanks(5);
    float wave = 0, code = 0, ep = 0, gf = 0;
};

struct MeasuredLine {
    std::string record = rio::blanks(80);
    float wave = 0, ew = 0;
};

// The next measured line; the end of the list is the end of the run.
void next_measured(MeasuredLine& m) {
    static const rio::Layout a80("(a80)");
    if (!rio::read_eof(5, a80, m.record)) rio::stop();
    const std::string_view r = m.record;
    rio::read_list_internal(rio::origin(5, 6), r.substr(5, 10), m.wave);
    rio::read_list_internal(rio::origin(5, 76), r.substr(75, 5), m.ew);
}

// False at the end of the template.
bool next_template(TemplateLine& t) {
    static const rio::Layout layout("(A5,F10.3,F10.1,F10.3,10X,E10.4)");
    return rio::read_eof(kTemplate, layout, t.id, t.wave, t.code, t.ep, t.gf);
}

void reject(const MeasuredLine& m) {
    static const rio::Layout heading("(22h line not on template )"), a80("(a80)");
    rio::write(kRejects, heading);
    rio::write(kRejects, a80, m.record);
}

void templatejoin() {
    // The log gf field is written as ready text: see log_gf_field.
    static const rio::Layout joined("(A5,F10.3,F10.1,F10.3,10X,A10,20X,F5.1)"), loggf_layout("(f10.3)");
    rio::open(kTemplate, "LINE.template1", rio::Status::old);
    // The reject list starts empty, so that a run without rejects leaves no
    // list of an earlier run behind.
    rio::open(kRejects, "fort.20", rio::Status::replace);

    MeasuredLine m;
    TemplateLine t;
    std::string loggf = rio::blanks(10);
    next_measured(m);
    bool template_left = next_template(t);
    for (long step = 0; step < kSteps; ++step) {
        if (!template_left) {
            // Past the template's end no measured line can be on it.
            reject(m);
            next_measured(m);
        } else if (std::fabs(m.wave - t.wave) < kJoin) {
            // The template line stays current: several measured lines may
            // take its data.
            linetools::log_gf_field(loggf, t.gf, loggf_layout, "templatejoin", t.id, t.wave);
            rio::write(6, joined, t.id, t.wave, t.code, t.ep, loggf, m.ew);
            next_measured(m);
        } else if (t.wave < m.wave) {
            template_left = next_template(t);
        } else {
            reject(m);
            next_measured(m);
        }
    }
    // A measured line is always waiting here.
    rio::stop_at_limit("templatejoin", kSteps, "steps");
}

}  // namespace

int main() { rio::program(templatejoin); }
