// The model cache: an engine model file depends on the line only through
// its atom record, so each box's model is built once per run, kept as the
// stored model "MODEL" + box number, and rewritten into "MODEL" with the
// current atom number and trial abundance for every later engine step.
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"
#include "enginelink/ewmatchlinked.hpp"

namespace enginelink {

namespace {

constexpr int kModel = 7;   // "MODEL", the unit the builder writes it on
constexpr int kStored = 12;
constexpr int kMaxBox = 99;
constexpr int kMaxPasses = 1000;  // records copied, not counting the atom record

// Only box numbers of one or two digits have a stored-model name: (i1) turns a
// number below 1 into "0" or into "*", which the shell would take as a pattern.
void refuse_box_number(int n) {
    if (n > kMaxBox) {
        rio::write_list(6, "Error: more than 99 cmd regions");
        rio::error_stop();
    }
    if (n < 1) {
        rio::write_list(6, "Error: cmd region number below 1");
        rio::error_stop();
    }
}

}  // namespace

std::string stored_model_name(int n) {
    std::string name = "MODEL" + rio::blanks(2);
    driver::put_box_number(name, 6, n);
    return std::string(rio::trim_right(name));
}

std::string store_model_command(int n) {
    std::string command = "cp MODEL MODEL" + rio::blanks(2);
    driver::put_box_number(command, 15, n);
    return command;
}

void store_model(int n) {
    refuse_box_number(n);
    // A stored model of an earlier run that the copy cannot overwrite (made
    // read-only, or by another user) would otherwise be rebuilt into every
    // later "MODEL" of this box in place of this run's model, and a copy that
    // fails partway (a full disk) would leave a cut one.
    const std::string name = stored_model_name(n);
    driver::remove_file(name);
    driver::run_command_for(name, store_model_command(n));
}

void copy_model(int n, int iatom, double abund) {
    static const rio::Layout a80("(a80)"), atom("(I10,5X,F10.4)");
    rio::open(kModel, "MODEL");
    refuse_box_number(n);
    const std::string name = stored_model_name(n);
    rio::open(kStored, name, rio::Status::old);
    std::string record = rio::blanks(80);
    // Each pass copies one record as 80 columns; the pass that meets "NATOMS"
    // also takes the record after it, which the atom record replaces. A stored
    // model the builder cannot have written (no atom record, or a tail beyond
    // the last pass that the copy would lose) ends the run instead of reaching
    // the engine.
    for (int passes = 1; rio::read_eof(kStored, a80, record); ++passes) {
        if (passes > kMaxPasses) rio::fail("read", kStored, name, "more than 1000 records besides the atom record");
        rio::write(kModel, a80, record);
        if (record.compare(0, 6, "NATOMS") == 0) {
            if (record[14] != '1' || !rio::read_eof(kStored, a80, record))
                rio::fail("read", kStored, name, "no atom record after NATOMS");
            record.assign(80, ' ');
            rio::write_internal(record, 1, 80, atom, iatom, abund);
            rio::write(kModel, a80, record);
        }
    }
    rio::close(kStored);
    rio::close(kModel);
}

}  // namespace enginelink
