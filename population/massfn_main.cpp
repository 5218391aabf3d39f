// massfn: the initial mass function at the masses 0.2, 0.25, ... (100 of
// them, accumulated sums).
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "population/isochrone.hpp"

int main() {
    rio::program([] {
        double m = 0.2;
        for (int k = 0; k < 100; ++k) {
            rio::write_list(6, m, population::massfn(m));
            m = m + 0.05;
        }
    });
}
