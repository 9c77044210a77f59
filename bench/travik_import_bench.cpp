// Import of a large generated .travik archive: as many short cards as a
// deck.json within the 64 MiB entry limit holds (435,000), compact JSON,
// compressing to a few hundred kilobytes. Each run imports into a fresh
// store in a child process, so that the child's peak resident memory is the
// import's own. See docs/PERFORMANCE.md, "Deck packages".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/child_import_rounds.h"
#include "core/clock/wall_clock.h"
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
  const travik::CivilDateTime now = travik::system_clock()->utc_now();
  auto database = travik::store::Database::open((dir / "travik.db").string(), now);
  if (!database) return 2;
  travik::packages::SharingService service(database->connection());
  auto imported = service.import_archive(archive, "local", dir / "media", now);
  if (!imported) {
    std::fprintf(stderr, "import: %s\n", imported.error().display().c_str());
    return 3;
  }
  return imported->card_count == kCards ? 0 : 4;
}

void BM_ImportLargeTravikArchive(benchmark::State& state) {
  const std::string archive = make_archive();
  fs::path work = travik::bench::temp_dir("travik-archive-bench");
  state.counters["archive_KB"] = static_cast<double>(archive.size()) / 1024;
  travik::bench::run_child_imports(state, work, [&](const fs::path& target) { return import_into(archive, target); });
  fs::remove_all(work);
}
BENCHMARK(BM_ImportLargeTravikArchive)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
