// Depth-table interpolation: two model atmospheres that differ in one
// parameter, interpolated record by record into a third depth table.
#pragma once

#include <string>

namespace numlib {

// Four values per record (mass column density, T, P, electron density):
// output layout (G15.8,F9.1,1P,E10.3,1P,E10.3). x1 and x2 are the
// parameter values of table 1 and table 2, x the target. Leaves units 7, 8
// and 9 closed.
void kinterp(const double& x1, const double& x2, const double& x, const std::string& table1,
             const std::string& table2, const std::string& output);

// The same with six values per record and the output layout (6G13.6).
void interp(const double& x1, const double& x2, const double& x, const std::string& table1,
            const std::string& table2, const std::string& output);

// Connects unit 7 to table 1 and unit 8 to table 2 at their start and unit
// 9 to the output, all without a status (missing files are created).
void opnfle(const std::string& table1, const std::string& table2, const std::string& output);

}  // namespace numlib
