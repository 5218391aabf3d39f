// The record I/O layer's throughput on the two jobs that dominate the
// builder: reading a grid file record by record with (A80), and writing
// depth records with (G15.8,F9.1,1P,E10.3,1P,E10.3). The same jobs as
// recio_bench.f90, for a side-by-side timing (compare_fortran.sh).
#include <chrono>
#include <cstdio>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"

int main() {
    rio::program([] {
        static const rio::Layout a80("(a80)");
        static const rio::Layout depth("(G15.8,F9.1,1P,E10.3,1P,E10.3)");
        auto t0 = std::chrono::steady_clock::now();
        rio::open(7, "grid.txt", rio::Status::old);
        std::string rec = rio::blanks(80);
        long n = 0;
        while (rio::read_eof(7, a80, rec)) ++n;
        rio::close(7);
        auto t1 = std::chrono::steady_clock::now();
        rio::open(8, "out.txt");
        for (int i = 1; i <= 100000; ++i) {
            double a = 1.234567e-2 * i, b = 4000.0 + i * 0.01, c = 1.5e5 / i, d = 2.0e11 * i;
            rio::write(8, depth, a, b, c, d);
        }
        rio::close(8);
        auto t2 = std::chrono::steady_clock::now();
        std::printf("read %ld records: %.2f ms; write 100000 records: %.2f ms\n", n,
                    std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    std::chrono::duration<double, std::milli>(t2 - t1).count());
        std::fflush(stdout);
    });
}
