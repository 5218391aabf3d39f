// ewmatchlinked against ewmatch on the bundled example (20 lines, 40
// boxes), in one run on one machine: the wall time of a whole run of each
// program, and what one engine step of the linked build costs: its two copy
// commands ("cp OUTPUT output.N", "cp logfile log.N") against the model
// rebuild and the engine call in the process. After the benchmarks a
// summary gives both wall times, their ratio and the share of the linked
// run that its copy commands take (engine steps counted in one more run of
// the linked program with a counting "cp" first on PATH).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/testing/progtest.hpp"
#include "driver/driver.hpp"
#include "enginelink/ewmatchlinked.hpp"
#include "enginelink/tests/linkedtest.hpp"
#include "modelbuild/atmobuild.hpp"
#include "platform/engine/pelko.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double ewmatch = 0;         // s, whole run
    double linked = 0;          // s, whole run
    double copies = 0;          // s per engine step
    double rebuild_engine = 0;  // s per engine step
} figures;

const std::string kExample = EXAMPLE_DIR;

std::string example_boxes() { return progtest::slurp(kExample + "/boxes.dat"); }

// One run of a driver on the example in a fresh directory; its wall time,
// or a negative value when it failed.
double run_example(const std::string& exe, const std::string& boxes, const std::vector<std::string>& path,
                   const progtest::WorkDir& dir) {
    dir.write("vek.lines", progtest::slurp(kExample + "/vek.lines"));
    progtest::Options options;
    options.stdin_text = boxes;
    options.path_prepend = path;
    const auto start = Clock::now();
    const progtest::Result r = progtest::run(exe, dir, options);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r.status != 0 || r.out.find("did not converge") != std::string::npos) {
        std::fprintf(stderr, "%s: status %d\n%s%s", exe.c_str(), r.status, r.out.c_str(), r.err.c_str());
        return -1;
    }
    return seconds;
}

void BM_EwmatchExample(benchmark::State& state) {
    for (auto _ : state) {
        progtest::WorkDir dir;
        const double t = run_example(EWMATCH, example_boxes(), {ENGINE_DIR}, dir);
        if (t < 0) {
            state.SkipWithError("ewmatch failed");
            return;
        }
        state.SetIterationTime(t);
        figures.ewmatch = t;
    }
}
BENCHMARK(BM_EwmatchExample)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_EwmatchlinkedExample(benchmark::State& state) {
    for (auto _ : state) {
        progtest::WorkDir dir;
        const double t =
            run_example(EWMATCHLINKED, enginelinktest::linked_example_boxes(example_boxes()), {}, dir);
        if (t < 0) {
            state.SkipWithError("ewmatchlinked failed");
            return;
        }
        state.SetIterationTime(t);
        figures.linked = t;
    }
}
BENCHMARK(BM_EwmatchlinkedExample)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A working directory as the linked build leaves it during a run: box 1's
// model from the builder, stored as MODEL1, the example's first line in
// "INPUT", and the engine's "OUTPUT" and "logfile" of that model and line.
class EngineStep {
public:
    EngineStep() {
        double teff = 4250, logg = 1.20, feh = -1.5;
        atmobuild::make_kurucz(teff, logg, feh, 1.69, 26, 5.95);
        enginelink::store_model(1);
        const auto list = progtest::lines_of(progtest::slurp(kExample + "/vek.lines"));
        dir_.write("INPUT", list.at(0) + "\n" + list.at(1) + "\n");
        pelko();
    }
    bool ready() const { return !pelko_failed() && dir_.exists("MODEL1"); }

private:
    progtest::WorkDir dir_;
    progtest::InDirectory in_dir_{dir_};
};

void BM_LinkedStepCopyCommands(benchmark::State& state) {
    EngineStep step;
    if (!step.ready()) {
        state.SkipWithError("no engine output");
        return;
    }
    int n = 0;
    const auto start = Clock::now();
    for (auto _ : state) driver::organize_output(n++ % 40 + 1);
    figures.copies = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
}
BENCHMARK(BM_LinkedStepCopyCommands)->Unit(benchmark::kMillisecond);

void BM_LinkedStepRebuildAndEngine(benchmark::State& state) {
    EngineStep step;
    if (!step.ready()) {
        state.SkipWithError("no engine output");
        return;
    }
    const auto start = Clock::now();
    for (auto _ : state) {
        enginelink::copy_model(1, 26, 5.95);
        pelko();
    }
    figures.rebuild_engine = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
}
BENCHMARK(BM_LinkedStepRebuildAndEngine)->Unit(benchmark::kMillisecond);

// The engine steps of a linked run on the example: the copies of "OUTPUT"
// that a "cp" first on PATH counts before it copies.
long linked_engine_steps() {
    progtest::WorkDir tools;
    tools.write("cp", "#!/bin/sh\n[ \"$1\" = OUTPUT ] && echo >>engine.steps\nexec /bin/cp \"$@\"\n");
    std::filesystem::permissions(tools / "cp", std::filesystem::perms::owner_all);
    progtest::WorkDir dir;
    if (run_example(EWMATCHLINKED, enginelinktest::linked_example_boxes(example_boxes()), {tools.path().string()},
                    dir) < 0)
        return -1;
    return static_cast<long>(progtest::lines_of(dir.read("engine.steps")).size());
}

void print_summary() {
    if (figures.ewmatch <= 0 || figures.linked <= 0 || figures.copies <= 0) return;
    const long steps = linked_engine_steps();
    std::printf("\nThe example, 20 lines and 40 boxes:\n");
    std::printf("  ewmatch        %8.1f s\n", figures.ewmatch);
    std::printf("  ewmatchlinked  %8.1f s   (%.2f of ewmatch's time)\n", figures.linked,
                figures.linked / figures.ewmatch);
    if (steps <= 0) return;
    const double copies = static_cast<double>(steps) * figures.copies;
    std::printf("  engine steps of the linked run: %ld\n", steps);
    std::printf("  its two copy commands per step: %.2f ms, %.1f s in all: %.0f %% of the linked run\n",
                1e3 * figures.copies, copies, 100.0 * copies / figures.linked);
    if (figures.rebuild_engine > 0)
        std::printf("  model rebuild and engine call per step: %.2f ms (%.2f of the two copies)\n",
                    1e3 * figures.rebuild_engine, figures.rebuild_engine / figures.copies);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    print_summary();
    benchmark::Shutdown();
    return 0;
}
