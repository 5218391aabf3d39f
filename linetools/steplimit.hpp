// The end of a line-list builder or converter that reaches its fixed step
// limit while input is still waiting: the records written so far stand, and
// one line on standard error says that the rest was not processed.
#pragma once

#include <string_view>

namespace linetools {

// Writes "<program>: limit of <limit> <steps> reached, input left
// unprocessed" on standard error and ends the run with exit status 1.
[[noreturn]] void stop_at_step_limit(std::string_view program, long limit, std::string_view steps);

}  // namespace linetools
