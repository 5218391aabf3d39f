// The project's test engine (a deterministic curve of growth) linked in as
// the engine's entry `pelko`, for the program tests of ewmatchlinked.
// Before the test engine's own work it appends the "MODEL" it is handed to
// "models.seen", followed by a line "----", so that the tests can count the
// model builds and compare every rebuilt model with its stored copy. A line
// whose identifier begins with "NONE" gets no "OUTPUT" at all, as from an
// engine run that failed.
#include <fstream>
#include <string>

int run_test_engine();

void pelko() {
    {
        std::ifstream model("MODEL", std::ios::binary);
        std::ofstream seen("models.seen", std::ios::app | std::ios::binary);
        seen << model.rdbuf();
        seen.clear();
        seen << "----\n";
    }
    std::ifstream input("INPUT");
    std::string heading, line;
    std::getline(input, heading);
    std::getline(input, line);
    if (line.rfind("NONE", 0) == 0) return;
    run_test_engine();
}
