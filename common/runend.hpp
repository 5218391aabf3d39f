// How a run of a program ends, and the services around it: the silent
// stop, the stop after a program's own error message, the failure report
// of the record I/O layer, interrupt and termination signals, the pause,
// and the shell command runner.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace rio {

// Runs a program's main routine: installs the signal handlers, runs
// `body`, then the silent stop. Every program's main() is this call. A
// layout that cannot be parsed ends the run with the failure report, and
// so does, before `body` runs, standard output going to the regular file
// that standard input comes from.
[[noreturn]] void program(const std::function<void()>& body);

// Silent stop: nothing printed, all units closed, exit status 0. At every
// run end, records that cannot be written or a file that cannot be cut
// get the failure report and exit status 2.
[[noreturn]] void stop();
// The stop after a program's own one-line error message: exit status 1.
[[noreturn]] void error_stop();
// From now on the silent stop is the error stop: a program that has
// reported a fault and goes on does not end as a success.
void mark_error_stop();
// Failure report of the record I/O layer: one line on standard error
// naming the operation, the unit, the file and the cause; output written so
// far stays; exit status 2.
// `unit` is kInternal for an internal record, kNoUnit for a file handled
// without a unit, kNothing when the cause says all (a layout that cannot be
// parsed).
constexpr int kInternal = -1;
constexpr int kNoUnit = -2;
constexpr int kNothing = -3;
[[noreturn]] void fail(std::string_view operation, int unit, std::string_view file,
                       std::string_view cause);
// Where in a unit's file a failure lies: the record's number (from 1) and,
// when `first_col` is not 0, the columns `first_col` to `last_col` of it.
struct Place {
    long record;
    std::size_t first_col, last_col;
};
// The failure report naming the place as well, e.g.
// "read failed: unit 5, file "standard input", record 2, columns 3-80: end of record".
[[noreturn]] void fail(std::string_view operation, int unit, std::string_view file, const Place& place,
                       std::string_view cause);

// Pause with a message text (see the numerical library's pauses).
void pause(std::string_view text);

// Runs the command text as stored through /bin/sh and waits for it. Returns
// the shell's exit status: 128 plus the signal number when a signal ended
// the shell, 127 when no shell could be started (callers examine it only
// where a failed command would lose data). The command reads standard
// input from /dev/null and runs in a process group of its own. An interrupt or
// termination signal during the command is passed to that whole group and
// ends the program with "Interrupt" / "Killed" once every process of the
// group has ended (after a grace of a few seconds they are killed).
int shell(std::string_view command);

// Test support: replaces the process exit at the end of a run (after all
// units are closed) by a call of `hook` with the exit status, which must not
// return normally (it may throw). Empty restores the process exit.
void set_end_hook(std::function<void(int)> hook);

}  // namespace rio
