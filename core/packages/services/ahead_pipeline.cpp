#include "core/packages/services/ahead_pipeline.h"

#include <sched.h>

namespace travik::packages {

namespace {

constexpr std::size_t kMostCores = 4;
constexpr std::size_t kFewestChunks = 4;

// hardware_concurrency counts every core of the machine; a process pinned
// to a few (taskset, a container's cpuset) should not start more threads
// than it can run.
std::size_t usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::size_t import_worker_count(std::optional<std::size_t> requested, std::size_t items, std::size_t chunk_size) {
  if (requested) return *requested;
  if (items < kFewestChunks * chunk_size) return 0;
  return std::min(usable_cores(), kMostCores) - 1;
}

}  // namespace travik::packages
