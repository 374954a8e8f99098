// One process a picture: `vantrel-cli generate -o x.png abc` against Debian's
// `qrencode -l H -8 -o x.png abc`, started and waited for one after the other. The time of a
// run is the whole process, start-up and loading included; child_cpu_ms is the CPU one
// process used, which a loaded machine disturbs less. Target: ours at most twice qrencode's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end with its output discarded; true when it exited 0.
bool RunToEnd(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string OutputFile(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("vantrel-one-shot-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// User and system CPU seconds of every child waited for so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void OneShot(benchmark::State& state, const std::vector<std::string>& command,
             const std::string& output) {
  const double cpuBefore = ChildrenCpuSeconds();
  for (auto _ : state) {
    // Each run makes a new file, as a one-shot user mostly does: replacing one also costs
    // vantrel-cli a flush to the disk that qrencode does not make.
    state.PauseTiming();
    std::error_code gone;
    std::filesystem::remove(output, gone);
    state.ResumeTiming();
    if (!RunToEnd(command)) {
      state.SkipWithError(("failed: " + command[0]).c_str());
      break;
    }
  }
  if (state.iterations() > 0) {
    state.counters["child_cpu_ms"] =
        (ChildrenCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
  }
  std::error_code error;
  if (!std::filesystem::exists(output, error)) state.SkipWithError("no file was made");
  std::filesystem::remove(output, error);
}

void BM_OneShotVantrelGenerate(benchmark::State& state) {
  const std::string output = OutputFile("vantrel.png");
  OneShot(state, {VANTREL_CLI, "generate", "-o", output, "abc"}, output);
}

void BM_OneShotQrencode(benchmark::State& state) {
  const std::string output = OutputFile("qrencode.png");
  OneShot(state, {"qrencode", "-l", "H", "-8", "-o", output, "abc"}, output);
}

BENCHMARK(BM_OneShotVantrelGenerate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneShotQrencode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
