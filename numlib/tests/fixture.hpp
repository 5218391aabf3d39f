// Reference values written by make_fixtures.py (numpy / scipy): blocks
// "case NAME" ... "end" of lines "key value value ...".
#pragma once

#include <map>
#include <string>
#include <vector>

namespace numlib::test {

struct Case {
    std::string name;
    std::map<std::string, std::vector<double>> values;

    const std::vector<double>& operator[](const std::string& key) const;
    double num(const std::string& key) const;  // a single value
    int integer(const std::string& key) const;
};

// Loads fixtures/<file>; a missing or malformed file fails the calling test
// through an exception.
std::vector<Case> load_fixture(const std::string& file);
Case load_case(const std::string& file, const std::string& name);

}  // namespace numlib::test
