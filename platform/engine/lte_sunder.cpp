// sunder: the two atoms of a molecule's species code.

#include "lte_routines.hpp"

extern "C" void sunder(const double& code, int& i1, int& i2) {
  // Converting a value outside the integers is undefined: such codes name no atoms.
  if (!(code >= 0.0 && code < 2147483648.0)) {
    i1 = 0;
    i2 = 0;
    return;
  }
  const int packed = static_cast<int>(code);
  i1 = packed / 100;
  i2 = packed % 100;
}
