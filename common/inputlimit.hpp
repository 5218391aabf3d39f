// Fixed bounds on the input a program takes (boxes, rows, points, lines,
// steps): what a program does when its input goes on beyond its bound. The
// output of the input within the bound stands; one line on standard error
// says that the rest was not processed, and the run ends with exit status 1,
// so that a cut result is never taken for a whole one.
#pragma once

#include <string_view>

namespace rio {

// Whether `unit` holds, from its current position on, a record that is not
// blank: input that a fixed bound left unread. Reads the unit up to that
// record or to its end. Blank records at the end of a file are no input. A
// terminal on standard input is not waited on: it holds nothing left over.
bool input_left(int unit);

// Writes "<program>: limit of <limit> <what> reached, input left
// unprocessed" on standard error, after what standard output holds so far.
// The run goes on; its end, the silent stop included, then has exit status 1.
void report_limit(std::string_view program, long limit, std::string_view what);

// report_limit, then the end of the run with exit status 1.
[[noreturn]] void stop_at_limit(std::string_view program, long limit, std::string_view what);

}  // namespace rio
