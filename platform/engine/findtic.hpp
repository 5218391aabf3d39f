#pragma once

// Tick intervals for a plot axis, offered by the engine to the plot routine linked into
// it. Called by name with its arguments by reference.

extern "C" {

// Major and minor tick intervals for an axis from lo to hi: the major interval is 1, 2 or
// 5 times a power of ten, the smallest such that the range holds at most 8 of them (so
// between about 3 and 8), the same for lo > hi as for lo < hi; the minor interval is a
// quarter of a major interval of 2 and a fifth of the others. A range of zero width, or
// one whose ends or width are not finite numbers, gives 0 for both.
void findtic(const double& lo, const double& hi, double& major, double& minor);
}
