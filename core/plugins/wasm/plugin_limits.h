// The limits every plugin hook call runs under: one instance with at most one
// table of 65,536 elements and one memory of 16 MiB, 50,000,000 units of
// fuel, and growth that a limit denies trapping rather than reporting -1.
#pragma once

#include "core/plugins/wasm/store.h"

namespace travik::plugins::wasm {

inline constexpr uint64_t kPluginFuel = 50'000'000;
inline constexpr uint64_t kPluginMemoryPages = 256;
// Far above the few thousand address-taken functions of a large compiled
// plugin, and 512 KiB at most per call.
inline constexpr uint64_t kPluginTableElements = 65'536;

inline StoreLimits plugin_store_limits() {
  StoreLimits limits;
  limits.fuel = kPluginFuel;
  limits.max_memory_pages = kPluginMemoryPages;
  limits.max_table_elements = kPluginTableElements;
  limits.max_instances = 1;
  limits.max_tables = 1;
  limits.max_memories = 1;
  limits.trap_on_failed_grow = true;
  return limits;
}

}  // namespace travik::plugins::wasm
