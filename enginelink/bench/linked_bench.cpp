// ewmatchlinked against ewmatch on the bundled example (20 lines, 40
// boxes), in one run on one machine.
//
// - Both programs run at the same time, each in its own directory, so that
//   both meet the same load of a shared machine: the wall time of each and
//   their ratio.
// - The linked build's driver runs once more in this process, with its
//   engine steps timed: the share of the run that the two copy commands of
//   each engine step ("cp OUTPUT output.N", "cp logfile log.N") take, from
//   the time between one box's engine call and the next box's, less the
//   model rebuild in between.
// - The two copy commands and the model rebuild with the engine call, each
//   on its own.
// A summary after the benchmarks gives the figures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "common/runend.hpp"
#include "common/testing/progtest.hpp"
#include "driver/driver.hpp"
#include "enginelink/ewmatchlinked.hpp"
#include "enginelink/tests/linkedtest.hpp"
#include "modelbuild/atmobuild.hpp"
#include "platform/engine/pelko.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Figures {
    double ewmatch = 0;         // s, whole run
    double linked = 0;          // s, whole run at the same time
    double inprocess = 0;       // s, the linked driver's run in this process
    long steps = 0;             // its engine steps
    double copies = 0;          // s per step, its two copy commands
    double rebuild_engine = 0;  // s per step, its model rebuild and engine call
} figures;

const std::string kExample = EXAMPLE_DIR;

std::string example_lines() { return progtest::slurp(kExample + "/vek.lines"); }
std::string linked_boxes() { return enginelinktest::linked_example_boxes(progtest::slurp(kExample + "/boxes.dat")); }

// One run of a driver on the example in a fresh directory: its wall time,
// or a negative value when it failed.
double run_example(const std::string& exe, const std::string& boxes, const std::vector<std::string>& path) {
    progtest::WorkDir dir;
    dir.write("vek.lines", example_lines());
    progtest::Options options;
    options.stdin_text = boxes;
    options.path_prepend = path;
    const auto start = Clock::now();
    const progtest::Result r = progtest::run(exe, dir, options);
    const double seconds = seconds_since(start);
    if (r.status != 0 || r.out.find("did not converge") != std::string::npos) {
        std::fprintf(stderr, "%s: status %d\n%s%s", exe.c_str(), r.status, r.out.c_str(), r.err.c_str());
        return -1;
    }
    return seconds;
}

void BM_ExampleBothPrograms(benchmark::State& state) {
    for (auto _ : state) {
        auto ewmatch = std::async(std::launch::async, run_example, EWMATCH,
                                  progtest::slurp(kExample + "/boxes.dat"), std::vector<std::string>{ENGINE_DIR});
        const double linked = run_example(EWMATCHLINKED, linked_boxes(), {});
        const double reference = ewmatch.get();
        if (linked < 0 || reference < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(linked);
        state.counters["ewmatch_s"] = figures.ewmatch = reference;
        state.counters["ewmatchlinked_s"] = figures.linked = linked;
    }
}
BENCHMARK(BM_ExampleBothPrograms)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- the linked driver in this process, its engine steps timed ------------
driver::rpars_linked_block<40> rpars;
driver::ipars_linked_block ipars;
driver::rline_block<40> rline;
driver::rlpars_block rlpars;
driver::clpars_block clpars;

struct StepClock {
    Clock::time_point engine_end;
    bool follows_box = false;  // the step after another box of the same iteration
    double rebuild = 0;        // s, this step's model rebuild
    double copies = 0;         // s, summed over the steps timed
    long copies_timed = 0;
    double rebuild_engine = 0; // s, over the rebuilt steps
    long rebuilt = 0;
    long steps = 0;
} clock_;

void timed_copy_model(int n, int iatom, double abund) {
    const auto start = Clock::now();
    enginelink::copy_model(n, iatom, abund);
    clock_.rebuild = seconds_since(start);
    clock_.follows_box = n > 1;
}

void timed_engine() {
    const auto start = Clock::now();
    // Between the previous box's engine call and this one: that box's two
    // copy commands, this box's removal of the old output, and its rebuild.
    if (clock_.follows_box) {
        clock_.copies += std::chrono::duration<double>(start - clock_.engine_end).count() - clock_.rebuild;
        ++clock_.copies_timed;
    }
    pelko();
    clock_.engine_end = Clock::now();
    if (clock_.rebuild > 0) {
        clock_.rebuild_engine += clock_.rebuild + std::chrono::duration<double>(clock_.engine_end - start).count();
        ++clock_.rebuilt;
    }
    clock_.follows_box = false;
    clock_.rebuild = 0;
    ++clock_.steps;
}

struct EndOfRun {};

// Runs the linked driver on the example with standard input and output on
// files; the run ends, as it does in the program, at the end of the list.
double run_linked_in_process() {
    progtest::WorkDir dir;
    dir.write("vek.lines", example_lines());
    dir.write("boxes", linked_boxes());
    progtest::InDirectory in_dir(dir);
    std::fflush(stdout);
    const int saved_in = ::dup(0), saved_out = ::dup(1);
    const int boxes = ::open("boxes", O_RDONLY), results = ::open("results", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(boxes, 0);
    ::dup2(results, 1);
    ::close(boxes);
    ::close(results);
    rio::set_end_hook([](int status) {
        if (status != 0) std::fprintf(stderr, "in-process run: status %d\n", status);
        throw EndOfRun{};
    });
    driver::LinkedSteps steps{timed_engine, enginelink::store_model, timed_copy_model};
    driver::Driver d{driver::Variant::linked, driver::Build{40, 20, 7},
                     driver::view(rpars, ipars, rline, &rlpars, &clpars), &steps};
    const auto start = Clock::now();
    try {
        driver::analyse_line_list(d);
        rio::stop();
    } catch (const EndOfRun&) {
    }
    const double seconds = seconds_since(start);
    rio::set_end_hook({});
    ::dup2(saved_in, 0);
    ::dup2(saved_out, 1);
    ::close(saved_in);
    ::close(saved_out);
    return seconds;
}

// Once only: the run reads standard input to its end.
void BM_LinkedDriverInProcess(benchmark::State& state) {
    for (auto _ : state) {
        const double t = run_linked_in_process();
        if (clock_.copies_timed == 0 || clock_.rebuilt == 0) {
            state.SkipWithError("no engine step timed");
            return;
        }
        state.SetIterationTime(t);
        figures.inprocess = t;
        figures.steps = clock_.steps;
        figures.copies = clock_.copies / static_cast<double>(clock_.copies_timed);
        figures.rebuild_engine = clock_.rebuild_engine / static_cast<double>(clock_.rebuilt);
        state.counters["steps"] = static_cast<double>(clock_.steps);
        state.counters["copies_ms"] = 1e3 * figures.copies;
        state.counters["rebuild_engine_ms"] = 1e3 * figures.rebuild_engine;
    }
}
BENCHMARK(BM_LinkedDriverInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- one engine step's parts on their own ----------------------------------
// A working directory as the linked build leaves it during a run: box 1's
// model from the builder, stored as MODEL1, the example's first line in
// "INPUT", and the engine's "OUTPUT" and "logfile" of that model and line.
class EngineStep {
public:
    EngineStep() {
        double teff = 4250, logg = 1.20, feh = -1.5;
        atmobuild::make_kurucz(teff, logg, feh, 1.69, 26, 5.95);
        enginelink::store_model(1);
        const auto list = progtest::lines_of(example_lines());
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
    for (auto _ : state) driver::organize_output(n++ % 40 + 1);
}
BENCHMARK(BM_LinkedStepCopyCommands)->Unit(benchmark::kMillisecond);

void BM_LinkedStepRebuildAndEngine(benchmark::State& state) {
    EngineStep step;
    if (!step.ready()) {
        state.SkipWithError("no engine output");
        return;
    }
    for (auto _ : state) {
        enginelink::copy_model(1, 26, 5.95);
        pelko();
    }
}
BENCHMARK(BM_LinkedStepRebuildAndEngine)->Unit(benchmark::kMillisecond);

void print_summary() {
    std::printf("\nThe example, 20 lines and 40 boxes:\n");
    if (figures.ewmatch > 0 && figures.linked > 0) {
        std::printf("  ewmatch        %8.1f s   (both programs at the same time)\n", figures.ewmatch);
        std::printf("  ewmatchlinked  %8.1f s   (%.2f of ewmatch's time)\n", figures.linked,
                    figures.linked / figures.ewmatch);
    }
    if (figures.steps > 0) {
        const double copies = static_cast<double>(figures.steps) * figures.copies;
        std::printf("  the linked driver in this process: %.1f s, %ld engine steps\n", figures.inprocess,
                    figures.steps);
        std::printf("  its two copy commands per step: %.1f ms, %.1f s in all: %.0f %% of the run\n",
                    1e3 * figures.copies, copies, 100.0 * copies / figures.inprocess);
        std::printf("  its model rebuild and engine call per step: %.2f ms (%.3f of the two copies)\n",
                    1e3 * figures.rebuild_engine, figures.rebuild_engine / figures.copies);
    }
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
