// A program on the record I/O layer whose run end the tests choose: the
// first record of standard input names the scenario.
#include "common/inputlimit.hpp"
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
        } else if (s == "full") {
            rio::open(10, "data");
            rio::write(10, text, "kept");
            rio::open(12, "/dev/full");
            rio::write(12, text, "lost");
        } else if (s == "layout") {
            // The second record is a layout text, parsed only now.
            std::string layout = rio::blanks(80);
            rio::read(5, text, layout);
            rio::open(10, "data");
            rio::write(10, text, "kept");
            rio::write(6, text, "out");
            rio::Layout parsed(rio::trim_right(layout));
            rio::write(6, parsed, 1);
        } else if (s == "stdin") {
            // The rest of standard input belongs to the program, not to a
            // command it runs.
            rio::shell("cat >swallowed");
            std::string record = rio::blanks(20);
            int count = 0;
            while (rio::read_eof(5, text, record)) ++count;
            rio::write_list(6, count);
        } else if (s == "shell") {
            rio::open(10, "data");
            rio::write(10, text, "before");
            rio::write(6, text, "before");
            // The shell forks the inner one, which records its process
            // number and becomes the sleeping command.
            rio::shell("touch started; sh -c 'echo $$ >command.pid; exec sleep 30'; touch finished");
            rio::write(10, text, "after");
        } else if (s == "stubborn") {
            rio::open(10, "data");
            rio::write(10, text, "before");
            // A command that ignores both signals.
            rio::shell("trap '' INT TERM; touch started; sh -c 'echo $$ >command.pid; exec sleep 30'; touch finished");
            rio::write(10, text, "after");
        } else if (s == "limit") {
            // The report goes on standard error; the run goes on to its
            // silent stop, which then ends it with status 1.
            rio::write(6, text, "out");
            rio::report_limit("probe", 3, "rows");
            rio::write(6, text, "after");
            rio::stop();
        } else if (s == "status") {
            rio::write_list(6, rio::shell("true"), rio::shell("exit 3"), rio::shell("kill -TERM $$"));
        } else if (s == "pause") {
            rio::pause("Singular matrix");
            rio::write(6, text, "after");
        } else if (s == "emptypause") {
            rio::pause("");
            rio::write(6, text, "after");
        }
    });
}
