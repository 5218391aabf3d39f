#pragma once

// The record of the calls of the plotting library (sm.hpp) since the last clear: every
// call with its integers, reals, texts (trailing blanks dropped) and copies of the
// arrays it was given, in the order of the arguments. A text's length counts among the
// integers. Tests compare call sequences with it.

#include <string>
#include <vector>

namespace smplot {

struct Call {
  std::string name;
  std::vector<int> ints;
  std::vector<double> reals;
  std::vector<std::string> texts;
  std::vector<std::vector<double>> arrays;
};

const std::vector<Call>& recorded_calls();
void clear_recorded_calls();

}  // namespace smplot
