// The benchmark collection behind the facade, for the benchmarks that time
// what the application asks through TravikDatabase.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "bench/bench_collection.h"
#include "core/facade/travik_database.h"

namespace travik::bench {

template <class T>
T must_ffi(travik::facade::FfiResult<T> result, const char* what) {
  if (!result) die(fmt::format("{}: {}", what, result.error().display()));
  return std::move(*result);
}

// Opens the collection's file (generated on first use) with its media folder
// beside it.
inline std::shared_ptr<travik::facade::TravikDatabase> open_collection_facade(const CollectionFile& file) {
  auto opened = travik::facade::TravikDatabase::open(
      file.path(), (std::filesystem::path(file.path()).parent_path() / "media").string());
  if (!opened) die("open: " + opened.error().display());
  return std::move(*opened);
}

// The collection's file and the facade open on it, for a benchmark's main.
// TRAVIK_STORE_BENCH_DB=<path> keeps the collection in that file for reuse.
struct CollectionFacade {
  CollectionFile file;
  std::shared_ptr<travik::facade::TravikDatabase> database = open_collection_facade(file);
};

}  // namespace travik::bench
