// The end of a call that would reach outside the caller's arrays: the
// routine's one-line message on standard output, then the stop after an
// error. Internal to numlib/.
#pragma once

#include "common/recio.hpp"
#include "common/runend.hpp"

namespace numlib::detail {

template <class... T>
[[noreturn]] void refuse(const rio::Layout& layout, T&&... items) {
    rio::write(6, layout, items...);
    rio::error_stop();
}

}  // namespace numlib::detail
