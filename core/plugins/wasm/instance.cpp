/*
 * Resolves an instance's exports by name. The untyped lookup picks an entry from the instance's
 * index spaces, and the typed accessors narrow that result to one kind of pointer through a shared
 * template.
 */
#include "core/plugins/wasm/runtime.h"

namespace travik::plugins::wasm {

std::optional<Extern> Instance::find_export(std::string_view name) const {
  for (const Export& exp : module->exports) {
    if (exp.name != name) continue;
    switch (exp.kind) {
      // The index counts imports first, as these vectors do, so an export may hand out an imported
      // object.
      case ExternKind::Func: return Extern{functions[exp.index]};
      case ExternKind::Table: return Extern{tables[exp.index]};
      case ExternKind::Memory: return Extern{memories[exp.index]};
      case ExternKind::Global: return Extern{globals[exp.index]};
    }
  }
  return std::nullopt;
}

// Gives null both for a missing name and for an export of another kind, so callers can't tell the
// two apart.
template <class T>
static T* exported(const Instance& instance, std::string_view name) {
  auto found = instance.find_export(name);
  if (!found) return nullptr;
  T* const* value = std::get_if<T*>(&*found);
  return value ? *value : nullptr;
}

FunctionInstance* Instance::exported_function(std::string_view name) const {
  return exported<FunctionInstance>(*this, name);
}
MemoryInstance* Instance::exported_memory(std::string_view name) const { return exported<MemoryInstance>(*this, name); }
GlobalInstance* Instance::exported_global(std::string_view name) const { return exported<GlobalInstance>(*this, name); }

}  // namespace travik::plugins::wasm
