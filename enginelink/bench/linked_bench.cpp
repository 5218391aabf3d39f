// ewmatchlinked against ewmatch on the bundled example (20 lines, 40
// boxes), in one run on one machine: the wall time of a whole run of each
// program, and what one engine step of the linked build costs: its two copy
// commands ("cp OUTPUT output.N", "cp logfile log.N") against the model
// rebuild and the engine call in the process. After the benchmarks a
// summary gives both wall times, their ratio and the share of the linked
// run that its copy commands take (engine steps counted in one more run of
// the linked program with a counting "cp" first on PATH). Process starts
// dominate both programs, so the figures follow the machine's load: run it
// on a quiet machine.
#include <benchmark/benchmark.h>

#include <algorithm>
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
    double copies_before = 0;   // s per engine step, right before the linked run
    double copies_after = 0;    // and right after it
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

// The two copy commands of an engine step, timed over `steps` steps: the
// seconds per step.
double copy_commands_per_step(int steps) {
    EngineStep step;
    if (!step.ready()) return -1;
    const auto start = Clock::now();
    for (int n = 1; n <= steps; ++n) driver::organize_output(n);
    return std::chrono::duration<double>(Clock::now() - start).count() / steps;
}

// The copy commands are timed right before and right after the run, so
// that the share they take holds for the machine's load during the run.
void BM_EwmatchlinkedExample(benchmark::State& state) {
    for (auto _ : state) {
        figures.copies_before = copy_commands_per_step(40);
        progtest::WorkDir dir;
        const double t =
            run_example(EWMATCHLINKED, enginelinktest::linked_example_boxes(example_boxes()), {}, dir);
        figures.copies_after = copy_commands_per_step(40);
        if (t < 0 || figures.copies_before < 0 || figures.copies_after < 0) {
            state.SkipWithError("ewmatchlinked failed");
            return;
        }
        state.SetIterationTime(t);
        figures.linked = t;
    }
}
BENCHMARK(BM_EwmatchlinkedExample)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LinkedStepCopyCommands(benchmark::State& state) {
    EngineStep step;
    if (!step.ready()) {
        state.SkipWithError("no engine output");
        return;
    }
    int n = 0;
    for (auto _ : state) driver::organize_output(n++ % 40 + 1);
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
    if (figures.ewmatch <= 0 || figures.linked <= 0) return;
    const long steps = linked_engine_steps();
    std::printf("\nThe example, 20 lines and 40 boxes:\n");
    std::printf("  ewmatch        %8.1f s\n", figures.ewmatch);
    std::printf("  ewmatchlinked  %8.1f s   (%.2f of ewmatch's time)\n", figures.linked,
                figures.linked / figures.ewmatch);
    if (steps <= 0) return;
    std::printf("  engine steps of the linked run: %ld, %.1f ms each\n", steps,
                1e3 * figures.linked / static_cast<double>(steps));
    std::printf("  its two copy commands per step: %.1f ms before the run, %.1f ms after it\n",
                1e3 * figures.copies_before, 1e3 * figures.copies_after);
    const double lo = static_cast<double>(steps) * std::min(figures.copies_before, figures.copies_after);
    const double hi = static_cast<double>(steps) * std::max(figures.copies_before, figures.copies_after);
    std::printf("  so the copy commands take %.0f to %.0f s, %.0f to %.0f %% of the linked run\n", lo, hi,
                100.0 * lo / figures.linked, 100.0 * hi / figures.linked);
    if (figures.rebuild_engine > 0)
        std::printf("  model rebuild and engine call per step: %.2f ms\n", 1e3 * figures.rebuild_engine);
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
