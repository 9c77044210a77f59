// The embedding API: a Store holds the run-time objects of one sandbox with
// its limits and fuel; modules are instantiated into it against named
// imports, and exported functions are called with typed values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/module.h"
#include "core/plugins/wasm/runtime.h"

namespace travik::plugins::wasm {

// Fuel is spent at one unit per instruction, plus, paid before the work:
// one per byte or element of a bulk memory or table operation, per byte that
// memory.grow adds, per declared local zeroed when a function is entered, and
// per value a branch or return carries beyond the first. Host functions pay
// for their own work through Store::consume_fuel.
struct StoreLimits {
  uint64_t fuel = UINT64_MAX;                // UINT64_MAX: unmetered
  uint64_t max_memory_pages = 65536;         // per memory
  uint64_t max_table_elements = 10'000'000;  // per table; also bounds table.grow
  uint32_t max_call_depth = 10'000;
  uint32_t max_instances = UINT32_MAX;
  uint32_t max_tables = UINT32_MAX;
  uint32_t max_memories = UINT32_MAX;
  // When set, a memory.grow or table.grow that a limit or declared maximum
  // denies traps instead of returning -1 to the module.
  bool trap_on_failed_grow = false;
};

// Named externals that a module's imports are resolved against.
class Imports {
 public:
  void define(std::string module, std::string name, Extern value);
  // Makes every export of `instance` importable under `module`.
  void define_instance(const std::string& module, const Instance& instance);
  const Extern* find(std::string_view module, std::string_view name) const;

 private:
  std::map<std::pair<std::string, std::string>, Extern> entries_;
};

class Store {
 public:
  explicit Store(StoreLimits limits = {});
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const StoreLimits& limits() const { return limits_; }
  uint64_t fuel() const { return fuel_; }
  void set_fuel(uint64_t fuel) { fuel_ = fuel; }
  // Takes `units` of fuel for work a host function does on the module's
  // behalf (one unit per byte copied). When less is left, the fuel drops to
  // zero and the error is the fuel trap. An unmetered store always succeeds.
  Expected<void> consume_fuel(uint64_t units);

  FunctionInstance* add_host_function(FuncType type, HostFunction function);
  Expected<MemoryInstance*> add_memory(const MemoryType& type);
  Expected<TableInstance*> add_table(const TableType& type, uint64_t initial_ref = 0);
  GlobalInstance* add_global(const GlobalType& type, Value value);

  // Links, allocates, applies segments and runs the start function. Errors:
  // Unlinkable for imports, Trap for segments out of range, a failing start
  // function or a limit of this store.
  Expected<Instance*> instantiate(std::shared_ptr<const Module> module, const Imports& imports);

  // A host function called this way sees no calling instance.
  Expected<std::vector<Value>> call(FunctionInstance& function, std::span<const Value> args);
  // A host function exported by `instance` sees `instance` as its caller.
  Expected<std::vector<Value>> call(Instance& instance, std::string_view export_name, std::span<const Value> args);

 private:
  friend class Instantiator;
  friend class Machine;
  uint64_t* stack_base();
  size_t stack_slots() const { return kStackSlots; }
  std::vector<Frame>& frames() { return frames_; }
  Expected<std::vector<Value>> call_as(Instance* caller, FunctionInstance& function, std::span<const Value> args);

  static constexpr size_t kStackSlots = 1 << 20;

  StoreLimits limits_;
  uint64_t fuel_;
  struct HostFunctionEntry {
    FuncType type;
    HostFunction function;
    FunctionInstance instance;
  };
  std::vector<std::unique_ptr<HostFunctionEntry>> host_functions_;
  std::vector<std::unique_ptr<MemoryInstance>> memories_;
  std::vector<std::unique_ptr<TableInstance>> tables_;
  std::vector<std::unique_ptr<GlobalInstance>> globals_;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::unique_ptr<uint64_t[]> stack_;
  std::vector<Frame> frames_;
  bool running_ = false;
  uint32_t memory_count_ = 0;
  uint32_t table_count_ = 0;
};

}  // namespace travik::plugins::wasm
