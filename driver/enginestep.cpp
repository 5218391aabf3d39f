// The engine step: model file, engine run, per-box copies of the engine's
// output and log, and the collection of each box's equivalent width and
// continuum flux.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"
#include "modelbuild/atmobuild.hpp"

namespace driver {

namespace {

constexpr int kBoxOutput = 10;

}  // namespace

void remove_file(const std::string& name) {
    if (::unlink(name.c_str()) != 0 && errno != ENOENT)
        rio::fail("remove", rio::kNoUnit, name, std::strerror(errno));
}

void run_command_for(const std::string& file, std::string_view command) {
    if (const int status = rio::shell(command); status != 0)
        rio::fail("write", rio::kNoUnit, file,
                  "\"" + std::string(rio::trim_right(command)) + "\" ended with exit status " + std::to_string(status));
}

void put_box_number(std::string& text, std::size_t col, int n) {
    static const rio::Layout i1("(i1)"), i2("(i2)");
    if (n <= 9) rio::write_internal(text, col, col, i1, n);
    else rio::write_internal(text, col, col + 1, i2, n);
}

void init() {
    rio::shell("rm -f log.output");
    rio::shell("rm -f fort.9");
}

void produce_model_atmosphere(Driver& d, int n, int iatom, double abund) {
    Blocks& b = d.b;
    atmobuild::make_kurucz(b.teff[n - 1], b.logg[n - 1], *b.feh, b.micro[n - 1], iatom, abund);
}

void run_engine(const Driver& d, int n) {
    // An engine run that leaves no output must not let an earlier copy
    // stand in for it: without these files the copy fails and the
    // collection ends the run naming the missing box output.
    remove_file("OUTPUT");
    remove_file("output." + std::to_string(n));
    if (d.linked) d.linked->engine();
    else rio::shell("ewfind");
}

void organize_output(int n) {
    std::string copy_output = "cp OUTPUT output." + rio::blanks(13);
    std::string copy_log = "cp logfile log." + rio::blanks(15);
    put_box_number(copy_output, 18, n);
    put_box_number(copy_log, 16, n);
    rio::shell(copy_output);
    rio::shell(copy_log);
}

void get_ews_and_fluxes(Driver& d) {
    static const rio::Layout a80("(a80)");
    std::string name = "output.1" + rio::blanks(22);
    std::string record = rio::blanks(80);
    for (int n = 1; n <= d.build.boxes; ++n) {
        put_box_number(name, 8, n);
        rio::open(kBoxOutput, name, rio::Status::old);
        for (int r = 0; r < d.build.value_record; ++r) rio::read(kBoxOutput, a80, record);
        rio::read_list_internal(rio::origin(kBoxOutput, 53), std::string_view(record).substr(52, 23), d.b.ew[n - 1],
                                d.b.flux[n - 1]);
        rio::close(kBoxOutput);
    }
}

}  // namespace driver
