// Reports of a line: the result table, the line diagnostic file "fort.9",
// the run log "log.output", and the warnings.
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {
constexpr int kDiagnostic = 9;
const char* const kHeading = " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc";
}  // namespace

void output_results(Driver& d, int k, double ewavg, double abund) {
    static const rio::Layout a("(a)");
    static const rio::Layout row("(a5,f10.3,2f8.3,f7.1,2f8.3)");
    static const rio::Layout block_row("(a5,f10.3,2f8.3,f7.1,f8.3)");
    static const rio::Layout weight_row("(i5,2x,3f10.6)");
    const Blocks& b = d.b;
    const rlpars_block& line = *b.line;
    if (k == 1) {
        rio::write(6, a, kHeading);
        rio::write(6, a, "");
    }
    rio::write(6, row, b.id->lineid, line.wave, line.ep, line.gf, line.ewobs, abund, ewavg);
    // The diagnostic block replaces what "fort.9" held (the engine-linked
    // build keeps the iteration trace written before it).
    if (k == 1) {
        rio::write(kDiagnostic, a, kHeading);
        rio::write(kDiagnostic, a, "");
    }
    rio::write(kDiagnostic, block_row, b.id->lineid, line.wave, line.ep, line.gf, line.ewobs, abund);
    rio::write(kDiagnostic, a, "  I      EW(I)     WT(I)   EW(I)*WT(I)");
    for (int i = 0; i < d.build.boxes; ++i) rio::write(kDiagnostic, weight_row, i + 1, b.ew[i], b.wt[i], b.ew[i] * b.wt[i]);
    // Complete on disk before it is appended to the run log.
    rio::close(kDiagnostic);
    // An append that fails (a directory of that name, a full disk) would
    // leave the log without the line's block.
    run_command_for("log.output", "cat fort.9 >>log.output");
}

void output_results(Driver& d, double ewavg, int iatom, double abund) {
    static const rio::Layout a("(a)"), result("(f10.2,i8,f10.3)"), weight_row("(i5,2x,f10.6)");
    rio::write(6, a, "  EW_avg   IATOM  Abundance");
    rio::write(6, result, ewavg, iatom, abund);
    rio::write(6, a, "  I      WT(I)");
    for (int i = 0; i < d.build.boxes; ++i) rio::write(6, weight_row, i + 1, d.b.wt[i]);
}

void output_noconverge(Driver& d) {
    rio::write_list(6, ">>>Warning: line ", d.b.id->lineid, " at ", d.b.line->wave, " did not converge");
}

void output_no_solar_abundance(const std::string& lineid, double wave) {
    rio::write_list(6, ">>>Warning: line ", lineid, " at ", wave, " has no solar abundance");
}

void output_iteration_trace(int iatom, double abund, double ewavg, double ewobs) {
    static const rio::Layout a("(a)");
    // Rewinding cuts the file after the previous trace (a converged line's
    // block has closed it already) and writes the new one from the start;
    // the unit stays open so that a block can follow the trace.
    rio::rewind(kDiagnostic);
    rio::write(kDiagnostic, a, "iatom,abund,ewavg,ewobs");
    rio::write_list(kDiagnostic, iatom, abund, ewavg, ewobs);
}

}  // namespace driver
