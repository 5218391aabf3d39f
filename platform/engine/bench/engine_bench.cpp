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

void BM_EwfindProcess(benchmark::State& state) {
  enginetest::ScratchDir dir;
  prepare(dir);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  char program[] = EWFIND_PATH;
  char* argv[] = {program, nullptr};
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("posix_spawn failed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("ewfind failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
  }
}
BENCHMARK(BM_EwfindProcess)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
