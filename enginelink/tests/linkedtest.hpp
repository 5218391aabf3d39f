// Test support for the engine-linked build: models in 80 columns, the
// bundled example cluster as the build reads it, and the abundances of the
// driver's result table.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace enginelinktest {

// Every record of a text blank-padded to 80 columns, as the model cache
// writes the records of a stored model.
inline std::string pad80(const std::string& text) {
    std::string out;
    for (std::string record : progtest::lines_of(text)) {
        record.resize(80, ' ');
        out += record + "\n";
    }
    return out;
}

// The example's box parameter file with the box count after [M/H] in
// record 2 and every box row without its light fraction, the seventh value:
// the engine-linked build reads seven values a row, the star count last.
inline std::string linked_example_boxes(const std::string& ewmatch_boxes) {
    const std::vector<std::string> records = progtest::lines_of(ewmatch_boxes);
    std::string out = records.at(0) + "\n" + records.at(1) + "  " + std::to_string(records.size() - 2) + "\n";
    for (std::size_t r = 2; r < records.size(); ++r) {
        std::istringstream fields(records[r]);
        std::string value;
        for (int i = 1; fields >> value; ++i)
            if (i != 7) out += "  " + value;
        out += "\n";
    }
    return out;
}

// The abundance of every result row of a driver's standard output, by the
// row's wavelength field; warnings and the heading are not 54 columns wide.
inline std::map<std::string, double> result_abundances(const std::string& out) {
    std::map<std::string, double> rows;
    for (const std::string& row : progtest::lines_of(out))
        if (row.size() == 54) rows[row.substr(5, 10)] = std::stod(row.substr(38, 8));
    return rows;
}

}  // namespace enginelinktest
