// Test support for the engine-linked build: models in 80 columns, and the
// bundled example cluster as the build reads it.
#pragma once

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

}  // namespace enginelinktest
