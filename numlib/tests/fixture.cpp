#include "fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace numlib::test {

const std::vector<double>& Case::operator[](const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) throw std::runtime_error("fixture case " + name + " has no " + key);
    return it->second;
}

double Case::num(const std::string& key) const {
    const auto& v = (*this)[key];
    if (v.size() != 1) throw std::runtime_error("fixture " + name + "." + key + " is not one value");
    return v[0];
}

int Case::integer(const std::string& key) const { return static_cast<int>(std::lround(num(key))); }

std::vector<Case> load_fixture(const std::string& file) {
    const std::string path = std::string(NUMLIB_FIXTURES) + "/" + file;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open fixture " + path);
    std::vector<Case> cases;
    Case* cur = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "case") {
            cases.emplace_back();
            cur = &cases.back();
            words >> cur->name;
        } else if (key == "end") {
            cur = nullptr;
        } else {
            if (cur == nullptr) throw std::runtime_error("value outside a case in " + path);
            std::vector<double>& v = cur->values[key];
            std::string tok;
            while (words >> tok) v.push_back(std::strtod(tok.c_str(), nullptr));
        }
    }
    return cases;
}

Case load_case(const std::string& file, const std::string& name) {
    for (Case& c : load_fixture(file))
        if (c.name == name) return c;
    throw std::runtime_error("fixture " + file + " has no case " + name);
}

}  // namespace numlib::test
