// The gem shop through the facade, as its view model calls it: one load
// (catalog, possessions, balance, boost expiry) and one purchase followed by
// that load, for a learner who owns every item. Fresh database in a
// temporary folder. And a plugin install as the plugin manager makes it once
// the artifact is downloaded: a signed 1 MiB artifact verified and stored,
// then uninstalled.
//
//   shop_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/review_plugin_module.h"
#include "core/facade/travik_database.h"
#include "tests/support/plugins/test_plugins.h"

namespace {

using travik::facade::TravikDatabase;
constexpr const char* kUser = "local";

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "shop_bench: %s\n", message.c_str());
  std::exit(1);
}

template <class T>
T must(travik::facade::FfiResult<T> result, const char* what) {
  if (!result) die(fmt::format("{}: {}", what, result.error().display()));
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

void load_shop(TravikDatabase& db) {
  benchmark::DoNotOptimize(db.get_shop_catalog());
  benchmark::DoNotOptimize(must(db.get_user_items(kUser), "items"));
  benchmark::DoNotOptimize(must(db.get_user_stats(kUser), "stats"));
  benchmark::DoNotOptimize(must(db.get_double_gems_expiry(kUser), "expiry"));
}

void shop_load(benchmark::State& state, TravikDatabase& db) {
  for (auto _ : state) load_shop(db);
}

void shop_purchase(benchmark::State& state, TravikDatabase& db) {
  for (auto _ : state) {
    must(db.purchase_item(kUser, "streak_freeze", 75), "purchase");
    load_shop(db);
  }
}

// The review plugin padded to 1 MiB with a custom section, then given its manifest.
travik::testing::Bytes one_mib_artifact() {
  travik::testing::Bytes module = travik::bench::kReviewPlugin;
  const std::string name = "padding";
  travik::testing::Bytes content;
  travik::testing::append_leb128(content, static_cast<uint32_t>(name.size()));
  content.insert(content.end(), name.begin(), name.end());
  content.resize(1024 * 1024 - module.size() - 16, 0x2a);
  module.push_back(0);
  travik::testing::append_leb128(module, static_cast<uint32_t>(content.size()));
  module.insert(module.end(), content.begin(), content.end());
  return travik::testing::with_manifest(
      module, travik::testing::manifest_json("com.example.bench", "1.0.0", {"on_before_review"}, {"ReadCards"}));
}

void plugin_install_1mib(benchmark::State& state, TravikDatabase& db) {
  const travik::testing::PublisherKey publisher;
  must(db.plugin_set_trusted_keys({publisher.public_b64()}), "keys");
  const auto artifact = one_mib_artifact();
  const auto signature = publisher.sign(artifact);
  const auto digest = travik::testing::sha256_hex(artifact);
  for (auto _ : state) {
    must(db.plugin_install_from_bytes(artifact, signature, digest, "com.example.bench", "1.0.0", "{}"), "install");
    state.PauseTiming();
    must(db.plugin_uninstall("com.example.bench"), "uninstall");
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(artifact.size()) + " bytes");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string folder_template = (std::filesystem::temp_directory_path() / "shop-bench-XXXXXX").string();
  if (!mkdtemp(folder_template.data())) die("no temporary folder");
  const std::filesystem::path folder(folder_template);
  {
    auto opened = TravikDatabase::open((folder / "travik.db").string(), (folder / "media").string());
    if (!opened) die("open: " + opened.error().display());
    TravikDatabase& db = **opened;
    must(db.award_review_gems(kUser, 2'000'000'000, false), "gems");
    for (const auto& item : db.get_shop_catalog()) must(db.purchase_item(kUser, item.id, item.cost), "own all");
    must(db.equip_cosmetic(kUser, "grad_cap"), "equip");
    must(db.use_consumable(kUser, "double_gems", "2026-05-01T09:30:00Z"), "boost");

    benchmark::RegisterBenchmark("shop_load/all_items_owned", shop_load, std::ref(db))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("shop_purchase_and_reload", shop_purchase, std::ref(db))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plugin_install/1_MiB_artifact", plugin_install_1mib, std::ref(db))
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
