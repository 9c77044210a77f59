/*
 * Creates and owns the objects of one sandbox and runs calls into them. Each object sits behind
 * its own unique_ptr, so the raw pointers handed out stay valid while the owning vectors grow.
 * Both public call overloads end in call_as, which checks the arguments, writes their raw bits at
 * the bottom of one shared value stack, runs the function there and reads the results back from
 * the same slots. Fuel carries over from call to call until set_fuel replaces it.
 */
#include "core/plugins/wasm/store.h"

#include <fmt/format.h>

#include "core/plugins/wasm/executor.h"
#include "core/plugins/wasm/trap_messages.h"

namespace travik::plugins::wasm {

void Imports::define(std::string module, std::string name, Extern value) {
  // A later definition under the same pair of names replaces the earlier one.
  entries_.insert_or_assign({std::move(module), std::move(name)}, value);
}

void Imports::define_instance(const std::string& module, const Instance& instance) {
  for (const Export& exp : instance.module->exports) {
    if (auto value = instance.find_export(exp.name)) define(module, exp.name, *value);
  }
}

const Extern* Imports::find(std::string_view module, std::string_view name) const {
  auto it = entries_.find(std::pair<std::string, std::string>{module, name});
  return it == entries_.end() ? nullptr : &it->second;
}

Store::Store(StoreLimits limits) : limits_(limits), fuel_(limits.fuel) {}
Store::~Store() = default;

FunctionInstance* Store::add_host_function(FuncType type, HostFunction function) {
  auto entry = std::make_unique<HostFunctionEntry>();
  entry->type = std::move(type);
  entry->function = std::move(function);
  // The record points at the type and function inside its own entry, so the entry must stay at one
  // heap address; only the unique_ptr moves into the vector.
  entry->instance.type = &entry->type;
  entry->instance.param_count = static_cast<uint32_t>(entry->type.params.size());
  entry->instance.result_count = static_cast<uint32_t>(entry->type.results.size());
  entry->instance.host = &entry->function;
  host_functions_.push_back(std::move(entry));
  return &host_functions_.back()->instance;
}

Expected<void> Store::consume_fuel(uint64_t units) {
  // The unmetered value is left untouched, since subtracting from it even once would turn it into
  // an ordinary budget.
  if (fuel_ == UINT64_MAX) return {};
  if (fuel_ < units) {
    // Dropping to zero makes the failure stick: with 5 units left, a charge of 8 fails, and so
    // does a following charge of 1.
    fuel_ = 0;
    return wasm_error(ErrorKind::Trap, trap::kFuelExhausted);
  }
  fuel_ -= units;
  return {};
}

Expected<MemoryInstance*> Store::add_memory(const MemoryType& type) {
  if (memory_count_ >= limits_.max_memories) {
    return wasm_error(ErrorKind::Trap, fmt::format("more than {} memories", limits_.max_memories));
  }
  if (type.limits.min > limits_.max_memory_pages) {
    return wasm_error(ErrorKind::Trap, fmt::format("memory of {} pages exceeds the limit of {} pages", type.limits.min,
                                                   limits_.max_memory_pages));
  }
  auto memory = std::make_unique<MemoryInstance>();
  // The page check has to come first, as it bounds this allocation: a limit of 256 pages allows at
  // most 16 MiB. The declared maximum is stored as given and may be larger than the store's limit.
  memory->bytes.resize(type.limits.min * MemoryInstance::kPageSize);
  memory->max_pages = type.limits.max;
  ++memory_count_;
  memories_.push_back(std::move(memory));
  return memories_.back().get();
}

Expected<TableInstance*> Store::add_table(const TableType& type, uint64_t initial_ref) {
  if (table_count_ >= limits_.max_tables) {
    return wasm_error(ErrorKind::Trap, fmt::format("more than {} tables", limits_.max_tables));
  }
  if (type.limits.min > limits_.max_table_elements) {
    return wasm_error(ErrorKind::Trap, fmt::format("table of {} elements exceeds the limit of {} elements",
                                                   type.limits.min, limits_.max_table_elements));
  }
  auto table = std::make_unique<TableInstance>();
  table->element = type.element;
  table->refs.assign(type.limits.min, initial_ref);
  table->max = type.limits.max;
  ++table_count_;
  tables_.push_back(std::move(table));
  return tables_.back().get();
}

GlobalInstance* Store::add_global(const GlobalType& type, Value value) {
  auto global = std::make_unique<GlobalInstance>();
  global->type = type;
  global->bits = value.bits;
  globals_.push_back(std::move(global));
  return globals_.back().get();
}

uint64_t* Store::stack_base() {
  // Allocated on first use and kept for later calls. The 1,048,576 slots take 8 MiB and are not
  // zeroed, so a slot must be written before it is read.
  if (!stack_) stack_ = std::make_unique_for_overwrite<uint64_t[]>(kStackSlots);
  return stack_.get();
}

Expected<std::vector<Value>> Store::call(FunctionInstance& function, std::span<const Value> args) {
  return call_as(nullptr, function, args);
}

Expected<std::vector<Value>> Store::call_as(Instance* caller, FunctionInstance& function, std::span<const Value> args) {
  // Every call starts at slot 0 of the same stack, so a nested one would overwrite the values of
  // the call still running.
  if (running_) return wasm_error(ErrorKind::Trap, "a host function may not call back into its store");
  if (args.size() != function.param_count) {
    return wasm_error(ErrorKind::Trap, fmt::format("expected {} arguments, got {}", function.param_count, args.size()));
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].type != function.type->params[i]) {
      return wasm_error(ErrorKind::Trap,
                        fmt::format("argument {} should be {}", i, val_type_name(function.type->params[i])));
    }
  }
  uint64_t* stack = stack_base();
  for (size_t i = 0; i < args.size(); ++i) stack[i] = args[i].bits;
  running_ = true;
  // A null code pointer marks a host function, and only that path is told who the caller is.
  Expected<void> outcome = function.code ? execute(*this, function, stack) : call_host(*this, caller, function, stack);
  // Cleared before the outcome is examined, so that a trap does not leave the store refusing all
  // later calls.
  running_ = false;
  if (!outcome) return std::unexpected(outcome.error());
  std::vector<Value> results(function.result_count);
  // Slots carry bits without a type, so the signature supplies it. Results occupy the slots that
  // held the arguments, starting at 0.
  for (uint32_t i = 0; i < function.result_count; ++i) results[i] = Value{function.type->results[i], stack[i]};
  return results;
}

Expected<std::vector<Value>> Store::call(Instance& instance, std::string_view export_name,
                                         std::span<const Value> args) {
  FunctionInstance* function = instance.exported_function(export_name);
  if (!function) return wasm_error(ErrorKind::Trap, fmt::format("no exported function named '{}'", export_name));
  return call_as(&instance, *function, args);
}

const char* val_type_name(ValType type) {
  switch (type) {
    case ValType::I32: return "i32";
    case ValType::I64: return "i64";
    case ValType::F32: return "f32";
    case ValType::F64: return "f64";
    case ValType::FuncRef: return "funcref";
    case ValType::ExternRef: return "externref";
  }
  // Reached only by a value outside the enumerators, which a cast from a raw byte can produce.
  return "?";
}

}  // namespace travik::plugins::wasm
