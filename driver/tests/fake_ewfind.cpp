// A test engine run as "ewfind": a deterministic curve of growth from the
// abundance of the atom record in "MODEL", so that the drivers' results
// can be computed independently.
//
// The line's identifier in "INPUT" chooses the curve (W0 = 10^(A + log gf)
// times Teff/5000, Teff from the model title, A the abundance):
//   "LIN.."  W = W0                      flux = (Teff/5000)^4
//   "POW.."  W = W0^p, p the excitation potential      flux = (Teff/5000)^4
//   "FIX.."  W = the excitation potential's own text   flux = 1
// Records 6 and 7 of "OUTPUT" carry W and the flux in columns 53-75. Each
// run appends "iatom abundance teff" to "engine.log".
//
// Compiled with TEST_ENGINE_LINKED the file has no main: a test build of
// the engine-linked driver calls `run_test_engine` from its engine entry.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> read_lines(const char* name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

}  // namespace

int run_test_engine() {
    auto model = read_lines("MODEL");
    auto input = read_lines("INPUT");
    if (model.size() < 3 || input.size() < 2) {
        std::fprintf(stderr, "fake ewfind: no MODEL or INPUT\n");
        return 1;
    }
    double teff = std::stod(model[1].substr(0, 7));
    int iatom = 0;
    double abund = 0;
    for (std::size_t i = 0; i + 1 < model.size(); ++i) {
        if (model[i].rfind("NATOMS", 0) == 0 && model[i].size() >= 15 && model[i][14] == '1') {
            std::istringstream(model[i + 1]) >> iatom >> abund;
        }
    }
    std::string id = input[1].substr(0, 5);
    std::istringstream rest(input[1].size() > 5 ? input[1].substr(5) : "");
    double wave, code, gf, ewobs;
    std::string ep;
    rest >> wave >> code >> ep >> gf >> ewobs;
    double w0 = std::pow(10.0, abund + gf) * teff / 5000.0;
    double flux = std::pow(teff / 5000.0, 4);
    char values[64];
    if (id.rfind("FIX", 0) == 0) {
        std::snprintf(values, sizeof values, "%s 1", ep.c_str());
    } else if (id.rfind("POW", 0) == 0) {
        std::snprintf(values, sizeof values, "%.10g %.8g", std::pow(w0, std::stod(ep)), flux);
    } else {
        std::snprintf(values, sizeof values, "%.10g %.8g", w0, flux);
    }
    std::ofstream out("OUTPUT");
    for (int r = 1; r <= 5; ++r) out << "fake engine record " << r << "\n";
    std::string value_record = "equivalent width (mA) and continuum flux:";
    value_record.resize(52, ' ');
    value_record += values;
    out << value_record << "\n" << value_record << "\n";
    std::ofstream("logfile") << "fake engine: " << id << " " << wave << " A=" << abund << "\n";
    std::ofstream log("engine.log", std::ios::app);
    char line[96];
    std::snprintf(line, sizeof line, "%d %.6f %.1f\n", iatom, abund, teff);
    log << line;
    return 0;
}

#ifndef TEST_ENGINE_LINKED
int main() { return run_test_engine(); }
#endif
