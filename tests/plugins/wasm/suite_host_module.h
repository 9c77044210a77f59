// The "spectest" host module that the official test suite imports from:
// print functions that do nothing, four constant globals, a table and a
// memory.
#pragma once

#include <utility>
#include <vector>

#include "core/plugins/wasm/store.h"

namespace travik::plugins::wasm::testing {

// Creates the host objects in store and names them in imports, so a module using these imports has
// to be instantiated in the same store, after this call.
inline void define_spectest(Store& store, Imports& imports) {
  // Returning success without touching the results span is enough, because the signatures below
  // declare no results. One lambda can therefore serve them whatever their parameters are.
  auto nothing = [](HostContext&, std::span<const Value>, std::span<Value>) -> Expected<void> { return {}; };
  using V = ValType;
  const std::pair<const char*, std::vector<ValType>> prints[] = {{"print", {}},
                                                                 {"print_i32", {V::I32}},
                                                                 {"print_i64", {V::I64}},
                                                                 {"print_f32", {V::F32}},
                                                                 {"print_f64", {V::F64}},
                                                                 {"print_i32_f32", {V::I32, V::F32}},
                                                                 {"print_f64_f64", {V::F64, V::F64}}};
  for (const auto& [name, params] : prints) {
    imports.define("spectest", name, store.add_host_function(FuncType{params, {}}, nothing));
  }
  // The false flag makes the global immutable. Type and mutability both take part in import
  // matching, so changing either can stop a module from linking.
  imports.define("spectest", "global_i32", store.add_global({V::I32, false}, Value::i32(666)));
  imports.define("spectest", "global_i64", store.add_global({V::I64, false}, Value::i64(666)));
  imports.define("spectest", "global_f32", store.add_global({V::F32, false}, Value::f32(666.6f)));
  imports.define("spectest", "global_f64", store.add_global({V::F64, false}, Value::f64(666.6)));
  imports.define("spectest", "table", *store.add_table(TableType{V::FuncRef, {10, 20}}));
  // Minimum and maximum: one page that can grow to two. Import matching compares these limits with
  // what a module asks for, as it does for the table's 10 and 20.
  imports.define("spectest", "memory", *store.add_memory(MemoryType{{1, 2}}));
}

}  // namespace travik::plugins::wasm::testing
