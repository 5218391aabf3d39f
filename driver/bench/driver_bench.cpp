// The driver's own work per box and iteration on the real grid: the model
// build, the clearing of the box's earlier output, the collection of its
// width and flux and its share of the weighting and the abundance step.
// The engine answers instantly: its output copy is written in place of the
// three shell commands.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/testing/progtest.hpp"
#include "driver/driver.hpp"

namespace {

using namespace driver;

void BM_DriverWorkPerBox(benchmark::State& state) {
    progtest::WorkDir dir;
    progtest::InDirectory in_dir(dir);
    static rpars_block<40> rp;
    static ipars_block<40> ip;
    static rline_block<40> rl;
    static rlpars_block line{5000.0, 26.0, 1.0, -1.0, 50.0};
    static clpars_block id;
    Driver d{Variant::ewmatch, Build{40, 20, 7}, view(rp, ip, rl, &line, &id)};
    // Off the grid in Teff, log g and [M/H]: eight extractions and seven
    // interpolations per model.
    rp.feh = -1.37;
    for (int i = 0; i < 40; ++i) {
        rp.teff[i] = 4010.0 + 97.3 * i;
        rp.logg[i] = 0.7 + 0.09 * i;
        rp.micro[i] = 1.5;
        rp.radius[i] = 1.0 + i;
        ip.nstar[i] = 10 + i;
    }
    std::string value_record = std::string(52, ' ') + "  42.123456 0.98765432";
    double abund = 6.0;
    for (auto _ : state) {
        for (int n = 1; n <= 40; ++n) {
            produce_model_atmosphere(d, n, 26, abund);
            std::filesystem::remove("OUTPUT");
            std::filesystem::remove("output." + std::to_string(n));
            std::ofstream("output." + std::to_string(n)) << "1\n2\n3\n4\n5\n6\n" << value_record << "\n";
        }
        get_ews_and_fluxes(d);
        compute_ew_weights(d);
        double ewavg = compute_weighted_ew(d);
        double next = abund;
        estimate_next_abund(line.wave, ewavg, line.ewobs, next);
        benchmark::DoNotOptimize(next);
    }
    state.counters["per_box"] =
        benchmark::Counter(40.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DriverWorkPerBox)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
