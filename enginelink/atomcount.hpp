#pragma once

// Atoms of one element in a packed species code, called by the engine by name.

extern "C" {

// count := how many of the five groups of the integer part of code (the digits above the
// eighth, then four two-digit groups, each taken by integer division truncated toward zero)
// equal z; all arguments by reference. A negative code is read the same way (-106 gives the
// groups 0, 0, 0, -1, -6). A code that is not a number, or whose integer part does not fit
// a 32-bit integer (outside -2^31 .. 2^31 - 1), holds no atoms: count 0.
void atomcount(const double& code, const int& z, int& count);
}
