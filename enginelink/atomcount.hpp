#pragma once

// Atoms of one element in a packed species code, called by the engine by name.

extern "C" {

// count := how many of the five groups of the integer part of code (the digits above the
// eighth, then four two-digit groups) equal z; all arguments by reference. A code that is
// negative, not a number, or whose integer part does not fit a 32-bit integer (2^31 or
// more) holds no atoms: count 0.
void atomcount(const double& code, const int& z, int& count);
}
