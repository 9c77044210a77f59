// The import benchmarks' rounds: each import runs in a child process on a
// fresh folder, so its peak memory is measured alone and nothing it caches
// carries over to the next round.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace travik::bench {

// A new private folder under the temporary directory.
inline std::filesystem::path temp_dir(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) std::exit(1);
  return pattern;
}

// Runs `import_into(folder)` once per round in a child, in a new folder
// under `work`; a child's exit code other than 0 ends the benchmark with an
// error. Reports the largest peak memory of a child and a child's mean
// processor time, with its user and system parts (on a busy machine the
// wall time also counts waiting for a core; the child's peak includes what
// it inherited).
inline void run_child_imports(benchmark::State& state, const std::filesystem::path& work,
                              const std::function<int(const std::filesystem::path&)>& import_into) {
  double peak_mb = 0;
  double user_s = 0;
  double system_s = 0;
  int round = 0;
  for (auto _ : state) {
    std::filesystem::path target = work / ("run" + std::to_string(round++));
    std::filesystem::create_directories(target);
    pid_t child = fork();
    if (child == 0) _exit(import_into(target));
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("import failed");
      break;
    }
    peak_mb = std::max(peak_mb, usage.ru_maxrss / 1024.0);
    user_s += static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
    system_s += static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
    state.PauseTiming();
    std::filesystem::remove_all(target);
    state.ResumeTiming();
  }
  state.counters["peak_rss_MB"] = peak_mb;
  state.counters["child_cpu_s"] = round > 0 ? (user_s + system_s) / round : 0;
  state.counters["child_user_s"] = round > 0 ? user_s / round : 0;
  state.counters["child_system_s"] = round > 0 ? system_s / round : 0;
}

}  // namespace travik::bench
