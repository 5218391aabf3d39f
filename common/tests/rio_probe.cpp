// A program on the record I/O layer whose run end the tests choose: the
// first record of standard input names the scenario.
#include "common/recio.hpp"
#include "common/runend.hpp"

int main() {
    rio::program([] {
        static const rio::Layout a20("(a20)"), text("(A)");
        std::string scenario = rio::blanks(20);
        rio::read(5, a20, scenario);
        std::string_view s = rio::trim_right(scenario);
        if (s == "stop") {
            rio::open(10, "data");
            rio::write(10, text, "kept");
            rio::write(6, text, "out");
            rio::stop();
        } else if (s == "error") {
            rio::write(6, text, "ERROR: TEMPERATURE IS OUT OF BOUNDS");
            rio::error_stop();
        } else if (s == "fail") {
            rio::open(10, "data");
            rio::write(10, text, "kept");
            rio::write(6, text, "out");
            rio::open(11, "missing", rio::Status::old);
        } else if (s == "shell") {
            rio::open(10, "data");
            rio::write(10, text, "before");
            rio::shell("touch started; sleep 30; touch finished");
            rio::write(10, text, "after");
        } else if (s == "pause") {
            rio::pause("Singular matrix");
            rio::write(6, text, "after");
        } else if (s == "emptypause") {
            rio::pause("");
            rio::write(6, text, "after");
        }
    });
}
