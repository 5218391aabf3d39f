// The unit table behind the record I/O layer. Internal to common/: programs
// use recio.hpp and runend.hpp.
#pragma once

#include <string>
#include <string_view>

namespace rio::units {

constexpr int kMaxUnit = 99;

// Record access on a unit, connecting "fort.N" lazily. The record view stays
// valid until the next operation on the unit. Returns false at end of file.
bool next_record(int unit, std::string_view& record);
// Appends one record (a line end is added).
void put_record(int unit, std::string_view record);

// Reads one character of standard input through unit 5's buffer; -1 at end.
int stdin_char();

// What a run end tells about a unit whose pending records could not be
// written or whose file could not be cut: the operation ("write" or
// "close"), the unit, its file name and the errno value.
using ExitFailure = void (*)(const char* operation, int unit, const char* file, int err) noexcept;

// Flushes every unit and cuts every file whose last operation was a write,
// then closes the files. Each failure is passed to `report`; returns false
// when there was one. Only async-signal-safe calls (provided `report` makes
// none else): used by the signal handlers as well as by every normal end of
// a run.
bool close_all_for_exit(ExitFailure report) noexcept;

// Signals that arrive while the layer changes a unit are held back until
// the change is complete: the handler, installed by the run-end services,
// asks `defer_signal` first and is called again with the signal afterwards.
void block_signals() noexcept;
void unblock_signals() noexcept;
bool defer_signal(int sig) noexcept;
void set_signal_action(void (*action)(int)) noexcept;

}  // namespace rio::units
