// The run-time objects of a store: function, table, memory and global
// instances, and module instances that refer to them. A Store owns them all;
// everything else holds plain non-owning pointers that live as long as the
// store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/linear_memory.h"
#include "core/plugins/wasm/module.h"

namespace travik::plugins::wasm {

class Store;
struct Instance;

// What a host function sees of its caller: the store and, when called from
// WebAssembly, the calling instance (whose exports it may use).
struct HostContext {
  Store& store;
  Instance* caller = nullptr;
};

// A host function writes its results; an error it returns becomes a trap
// carrying its message.
using HostFunction = std::function<Expected<void>(HostContext&, std::span<const Value> args, std::span<Value> results)>;

// Plain data, so that an instance makes the records of all its functions in
// one allocation. The type and the host function belong to the module or the
// store and outlive the record.
struct FunctionInstance {
  const FuncType* type = nullptr;
  uint32_t param_count = 0;
  uint32_t result_count = 0;
  Instance* instance = nullptr;        // set for WebAssembly functions
  const Function* code = nullptr;      // set for WebAssembly functions
  const HostFunction* host = nullptr;  // set for host functions
};

struct MemoryInstance {
  LinearMemoryBytes bytes;
  std::optional<uint64_t> max_pages;

  static constexpr uint64_t kPageSize = 65536;
  uint64_t pages() const { return bytes.size() / kPageSize; }
  std::span<uint8_t> data() { return {bytes.data(), bytes.size()}; }
  std::span<const uint8_t> data() const { return {bytes.data(), bytes.size()}; }
};

struct TableInstance {
  ValType element = ValType::FuncRef;
  std::vector<uint64_t> refs;  // 0 is null; funcrefs are FunctionInstance addresses
  std::optional<uint64_t> max;
};

struct GlobalInstance {
  GlobalType type;
  uint64_t bits = 0;

  Value value() const { return Value{type.type, bits}; }
};

using Extern = std::variant<FunctionInstance*, TableInstance*, MemoryInstance*, GlobalInstance*>;

struct Instance {
  std::shared_ptr<const Module> module;
  std::unique_ptr<FunctionInstance[]> defined_functions;  // the module's own, in index order
  std::vector<FunctionInstance*> functions;               // the index space, imports first
  std::unique_ptr<GlobalInstance[]> defined_globals;      // the module's own, in index order
  std::vector<TableInstance*> tables;
  std::vector<MemoryInstance*> memories;
  std::vector<GlobalInstance*> globals;
  std::vector<std::vector<uint64_t>> element_refs;  // emptied when dropped
  std::vector<bool> data_dropped;

  std::optional<Extern> find_export(std::string_view name) const;
  FunctionInstance* exported_function(std::string_view name) const;
  MemoryInstance* exported_memory(std::string_view name) const;
  GlobalInstance* exported_global(std::string_view name) const;
};

// A suspended caller on the executor's frame stack.
struct Frame {
  const Instr* pc;
  uint64_t* fp;
  Instance* instance;
};

// The function value a funcref holds.
inline FunctionInstance* function_of(uint64_t ref) { return reinterpret_cast<FunctionInstance*>(ref); }
inline uint64_t ref_of(FunctionInstance* function) { return reinterpret_cast<uint64_t>(function); }

}  // namespace travik::plugins::wasm
