// Calls a routine of the model cache as standard input asks: "store" or
// "copy" in columns 1-5, then the box number, atom number and abundance.
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "enginelink/ewmatchlinked.hpp"

int main() {
    rio::program([] {
        static const rio::Layout a5("(a5)");
        std::string routine = rio::blanks(5);
        int n = 0, iatom = 0;
        double abund = 0;
        rio::read(5, a5, routine);
        rio::read_list(5, n, iatom, abund);
        if (routine == "store") enginelink::store_model(n);
        else enginelink::copy_model(n, iatom, abund);
    });
}
