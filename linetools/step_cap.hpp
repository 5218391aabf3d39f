// The end of a walk that reaches its step limit with input left.
#pragma once

namespace linetools {

// One line on standard error, then the error stop: a table cut short by
// the limit must not pass for a complete one.
[[noreturn]] void step_cap_reached(long steps);

}  // namespace linetools
