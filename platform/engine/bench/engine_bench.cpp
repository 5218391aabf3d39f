// Cost of one engine run: the whole ewfind process as the drivers start it, the entry
// called in-process, and the computation alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lte_atomic_data.hpp"
#include "lte_line_file.hpp"
#include "lte_synthesis.hpp"
#include "pelko.hpp"
#include "test_support.hpp"

extern char** environ;

namespace {

// A working directory with a 72-point giant model and an Fe I line, as a driver leaves it.
void prepare(const enginetest::ScratchDir& dir) {
  enginetest::ModelRecipe recipe;
  recipe.atom = 26;
  recipe.abundance = 7.5;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(recipe));
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("FeI", 5000.0, 26.0, 3.5, -1.5));
}

// Starts `program` in the directory of `actions` and waits: the time in ms, or a
// negative number when it could not run or failed.
double timed_run(char* program, const posix_spawn_file_actions_t* actions) {
  char* argv[] = {program, nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, actions, nullptr, argv, environ) != 0) return -1.0;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One ewfind process on a 72-point model against the start-up floor, an empty static C++
// program's process, started alternately so that both see the same machine load: the
// medians of both and their difference, the engine's own work.
void BM_EwfindProcess(benchmark::State& state) {
  enginetest::ScratchDir dir;
  prepare(dir);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  char ewfind[] = EWFIND_PATH;
  char floor[] = FLOOR_PATH;
  std::vector<double> engine_times, floor_times;
  for (auto _ : state) {
    const double e = timed_run(ewfind, &actions);
    const double f = timed_run(floor, &actions);
    if (e < 0.0 || f < 0.0) {
      state.SkipWithError("ewfind or the empty program failed");
      break;
    }
    engine_times.push_back(e);
    floor_times.push_back(f);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (!engine_times.empty()) {
    state.counters["ewfind_median_ms"] = median(engine_times);
    state.counters["floor_median_ms"] = median(floor_times);
    state.counters["engine_work_ms"] = median(engine_times) - median(floor_times);
  }
}
BENCHMARK(BM_EwfindProcess)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_PelkoInProcess(benchmark::State& state) {
  enginetest::ScratchDir dir;
  prepare(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (auto _ : state) {
    pelko();
    if (pelko_failed()) {
      state.SkipWithError("pelko failed");
      break;
    }
  }
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_PelkoInProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Synthesis(benchmark::State& state) {
  enginetest::ModelRecipe recipe;
  recipe.atom = 26;
  recipe.abundance = 7.5;
  const lte::Atmosphere atm = enginetest::atmosphere(recipe);
  lte::Line line;
  line.wavelength = 5000.0;
  line.species = 26.0;
  line.excitation = 3.5;
  line.loggf = state.range(0) / 10.0;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  for (auto _ : state) benchmark::DoNotOptimize(lte::synthesize(atm, line, lte::atomic_data()));
}
// A weak, a saturated and a damping-dominated line.
BENCHMARK(BM_Synthesis)->Arg(-60)->Arg(-15)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
