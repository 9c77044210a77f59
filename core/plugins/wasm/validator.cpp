/*
 * Checks a module's declarations against each other and stops at the first violation. Imports and
 * type indices go first, because later checks follow indices through them. The set of functions
 * that ref.func may name is gathered before any body is compiled, since compile_function takes it
 * as input. Bodies come last, once the index spaces, exports and segments around them have passed.
 */
#include "core/plugins/wasm/validator.h"

#include <set>
#include <string_view>

#include <fmt/format.h>

#include "core/plugins/wasm/function_compiler.h"
#include "core/plugins/wasm/try.h"

namespace travik::plugins::wasm {
namespace {

// 65,536 pages of 64 KiB make 4 GiB, all that a 32-bit address can reach.
constexpr uint64_t kMaxPages = 65536;

std::unexpected<Error> invalid(std::string message) { return wasm_error(ErrorKind::Invalid, std::move(message)); }

Expected<void> check_memory(const MemoryType& memory) {
  if (memory.limits.min > kMaxPages) return invalid("memory size must be at most 65536 pages (4GiB)");
  if (memory.limits.max) {
    if (*memory.limits.max > kMaxPages) return invalid("memory size must be at most 65536 pages (4GiB)");
    // Equal bounds are allowed and fix the size; a minimum of 2 with a maximum of 1 is refused.
    if (*memory.limits.max < memory.limits.min) return invalid("size minimum must not be greater than maximum");
  }
  return {};
}

Expected<void> check_table(const TableType& table) {
  // Only the order of the bounds matters here. How many elements a table may really have is
  // decided by the store's own limit when the table is added.
  if (table.limits.max && *table.limits.max < table.limits.min) {
    return invalid("size minimum must not be greater than maximum");
  }
  return {};
}

class ModuleValidator {
 public:
  explicit ModuleValidator(Module& module) : m_(module) {}

  Expected<void> run() {
    for (const Import& import : m_.imports) TRY(check_import(import));
    // Once this loop has passed, each entry names an existing type, which check_start relies on
    // when it looks up a signature.
    for (uint32_t type_index : m_.func_types) {
      if (type_index >= m_.types.size()) return invalid("unknown type");
    }
    for (const TableType& table : m_.tables) TRY(check_table(table));
    if (m_.memories.size() > 1) return invalid("multiple memories");
    for (const MemoryType& memory : m_.memories) TRY(check_memory(memory));
    collect_declared_refs();
    for (size_t i = 0; i < m_.defined_globals.size(); ++i) {
      const Global& global = m_.defined_globals[i];
      TRY(check_const(global.init, global.type.type));
    }
    TRY(check_exports());
    if (m_.start) TRY(check_start(*m_.start));
    for (const ElementSegment& segment : m_.elements) TRY(check_element(segment));
    for (const DataSegment& segment : m_.data) TRY(check_data(segment));
    // Each function is handed over as a mutable reference, which is why the validator holds the
    // module non-const.
    for (Function& function : m_.functions) TRY(compile_function(m_, declared_refs_, function));
    return {};
  }

 private:
  Expected<void> check_import(const Import& import) {
    switch (import.kind) {
      case ExternKind::Func:
        if (import.type_index >= m_.types.size()) return invalid("unknown type");
        return {};
      case ExternKind::Table: return check_table(import.table);
      case ExternKind::Memory: return check_memory(import.memory);
      case ExternKind::Global: return {};
    }
    return {};
  }

  // Functions named outside function bodies may be referenced by ref.func.
  void collect_declared_refs() {
    declared_refs_.assign(m_.func_types.size(), false);
    auto declare = [&](const ConstExpr& expr) {
      // This runs before the indices are checked, so one out of range is skipped here to keep the
      // write inside the vector; check_const or check_exports reports it later.
      if (expr.kind == ConstExpr::Kind::RefFunc && expr.index < declared_refs_.size()) {
        declared_refs_[expr.index] = true;
      }
    };
    for (const Global& global : m_.defined_globals) declare(global.init);
    // Segments of every mode count, so a function listed only in a segment that is not active may
    // still be referenced.
    for (const ElementSegment& segment : m_.elements) {
      for (const ConstExpr& item : segment.items) declare(item);
    }
    for (const Export& exp : m_.exports) {
      if (exp.kind == ExternKind::Func && exp.index < declared_refs_.size()) declared_refs_[exp.index] = true;
    }
  }

  // Constant expressions see only the imported globals.
  Expected<void> check_const(const ConstExpr& expr, ValType expected) {
    // Imported globals come first in the index space, so their count is the bound: with two
    // imports, indices 0 and 1 are accepted and 2, the first global the module defines, is
    // unknown.
    const uint32_t visible_globals = m_.imported_globals;
    ValType actual = expr.type;
    switch (expr.kind) {
      case ConstExpr::Kind::Value: break;
      case ConstExpr::Kind::RefFunc:
        if (expr.index >= m_.func_types.size()) return invalid(fmt::format("unknown function {}", expr.index));
        break;
      case ConstExpr::Kind::GlobalGet:
        if (expr.index >= visible_globals) return invalid(fmt::format("unknown global {}", expr.index));
        if (m_.globals[expr.index].mutable_) return invalid("constant expression required");
        // The type is taken from the global's declaration, not from the expression, before it is
        // compared with the expected one.
        actual = m_.globals[expr.index].type;
        break;
    }
    if (actual != expected) return invalid("type mismatch");
    return {};
  }

  Expected<void> check_exports() {
    std::set<std::string_view> names;
    for (const Export& exp : m_.exports) {
      // One set serves all kinds, so a function and a memory may not share a name either. The
      // views point into the module's own strings, which stay unchanged while the set exists.
      if (!names.insert(exp.name).second) return invalid("duplicate export name");
      switch (exp.kind) {
        case ExternKind::Func:
          if (exp.index >= m_.func_types.size()) return invalid(fmt::format("unknown function {}", exp.index));
          break;
        case ExternKind::Table:
          if (exp.index >= m_.tables.size()) return invalid(fmt::format("unknown table {}", exp.index));
          break;
        case ExternKind::Memory:
          if (exp.index >= m_.memories.size()) return invalid(fmt::format("unknown memory {}", exp.index));
          break;
        case ExternKind::Global:
          if (exp.index >= m_.globals.size()) return invalid(fmt::format("unknown global {}", exp.index));
          break;
      }
    }
    return {};
  }

  Expected<void> check_start(uint32_t index) {
    if (index >= m_.func_types.size()) return invalid(fmt::format("unknown function {}", index));
    const FuncType& type = m_.func_type(index);
    // The start function runs during instantiation, where there are no arguments to give it and
    // nobody to receive a result.
    if (!type.params.empty() || !type.results.empty()) return invalid("start function");
    return {};
  }

  Expected<void> check_element(const ElementSegment& segment) {
    // Only an active segment has a target table and offset to check; the items below are checked
    // in every mode. Whether the offset fits the table depends on the actual instance and is
    // settled at instantiation.
    if (segment.mode == SegmentMode::Active) {
      if (segment.table >= m_.tables.size()) return invalid(fmt::format("unknown table {}", segment.table));
      if (m_.tables[segment.table].element != segment.type) return invalid("type mismatch");
      TRY(check_const(segment.offset, ValType::I32));
    }
    for (const ConstExpr& item : segment.items) {
      TRY(check_const(item, segment.type));
    }
    return {};
  }

  Expected<void> check_data(const DataSegment& segment) {
    // Other data segments hold plain bytes with no target, so nothing in them can be invalid at
    // this level.
    if (segment.mode != SegmentMode::Active) return {};
    if (segment.memory >= m_.memories.size()) return invalid(fmt::format("unknown memory {}", segment.memory));
    return check_const(segment.offset, ValType::I32);
  }

  Module& m_;
  // One flag per function index, imported functions included.
  std::vector<bool> declared_refs_;
};

}  // namespace

// On failure, functions after the failing point have not been compiled, so the module must not be
// instantiated.
Expected<void> validate_module(Module& module) { return ModuleValidator(module).run(); }

}  // namespace travik::plugins::wasm
