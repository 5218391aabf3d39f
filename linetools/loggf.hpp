// log gf fields of the line-list converters, from a linear gf.
#pragma once

#include <string>
#include <string_view>

#include "common/layout.hpp"

namespace linetools {

// Fills `field` (its length is the field width) with log10(gf), computed in
// single precision and written by `layout` (one real field, e.g. "(f10.4)").
// A gf without a finite logarithm (0, negative, not a number, infinite)
// fills the field with asterisks instead, so that a later read of the record
// fails rather than taking "-Infinity" or "NaN" as a value, and one line on
// standard error names the line by its identifier (may be blank) and
// wavelength: "<program>: line <id> <wave>: gf <gf> has no finite
// logarithm, log gf written as asterisks".
void log_gf_field(std::string& field, float gf, const rio::Layout& layout, std::string_view program,
                  std::string_view id, float wave);

}  // namespace linetools
