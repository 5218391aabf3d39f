// Model builds on the real grid that need eight extractions and seven
// interpolations: neither Teff, log g nor [Fe/H] on the grid.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/testing/progtest.hpp"
#include "modelbuild/atmobuild.hpp"

namespace {

void BM_OffGridModelBuild(benchmark::State& state) {
    progtest::WorkDir dir;
    progtest::InDirectory in_dir(dir);
    const double points[][3] = {{4321.0, 1.73, -1.37}, {5777.0, 4.44, -0.21}, {4012.5, 0.81, -2.9}};
    std::size_t k = 0;
    for (auto _ : state) {
        const double* p = points[k++ % 3];
        double teff = p[0], logg = p[1], feh = p[2], micro = 2.0;
        atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0);
    }
}
BENCHMARK(BM_OffGridModelBuild)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
