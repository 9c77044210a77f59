// Import of a large generated .travik archive: as many short cards as a
// deck.json within the 64 MiB entry limit holds (435,000), compact JSON,
// compressing to a few hundred kilobytes. Each run imports into a fresh
// store in a child process, so that the child's peak resident memory is the
// import's own. See docs/PERFORMANCE.md, "Deck packages".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/packages/services/sharing_service.h"
#include "core/packages/zip_writer.h"
#include "core/store/database.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCards = 435000;

std::string deck_json() {
  std::string json = R"({"version":"1.0","deck_name":"Bench","deck_description":"","cards":[)";
  const std::string card =
      R"({"card_type":"basic","front_content":"q","back_content":"a","ease_factor":2.5,"interval":0,)"
      R"("card_state":"new","due_date":"","stability":0,"difficulty":0})";
  json.reserve(json.size() + kCards * (card.size() + 1) + 32);
  for (std::size_t i = 0; i < kCards; ++i) {
    if (i > 0) json += ',';
    json += card;
  }
  return json + R"(],"media_files":[]})";
}

std::string make_archive() {
  auto zip = travik::packages::ZipWriter::create(1700000000);
  if (!zip || !zip->add("deck.json", deck_json())) std::exit(1);
  auto bytes = zip->finish();
  if (!bytes) std::exit(1);
  return std::move(*bytes);
}

int import_into(const std::string& archive, const fs::path& dir) {
  auto database = travik::store::Database::open((dir / "travik.db").string());
  if (!database) return 2;
  travik::packages::SharingService service(database->connection());
  auto imported = service.import_archive(archive, "local", dir / "media");
  if (!imported) {
    std::fprintf(stderr, "import: %s\n", imported.error().display().c_str());
    return 3;
  }
  return imported->card_count == kCards ? 0 : 4;
}

fs::path temp_dir(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) std::exit(1);
  return pattern;
}

void BM_ImportLargeTravikArchive(benchmark::State& state) {
  const std::string archive = make_archive();
  fs::path work = temp_dir("travik-archive-bench");
  state.counters["archive_KB"] = static_cast<double>(archive.size()) / 1024;
  double peak_mb = 0;
  double cpu_s = 0;
  int round = 0;
  for (auto _ : state) {
    fs::path target = work / ("run" + std::to_string(round++));
    fs::create_directories(target);
    pid_t child = fork();
    if (child == 0) _exit(import_into(archive, target));
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("import failed");
      break;
    }
    peak_mb = std::max(peak_mb, usage.ru_maxrss / 1024.0);
    cpu_s += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
  state.counters["peak_rss_MB"] = peak_mb;
  // The child's own processor time: on a busy machine the wall time also
  // counts waiting for a core. The child's peak includes the archive bytes
  // it inherited.
  state.counters["child_cpu_s"] = round > 0 ? cpu_s / round : 0;
  fs::remove_all(work);
}
BENCHMARK(BM_ImportLargeTravikArchive)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
