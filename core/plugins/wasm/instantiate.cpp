/*
 * Builds a running instance from a validated module and a set of imports. Imports are linked
 * first, then the module's own objects are appended, so each index space has the module's
 * numbering. Segments are applied and the start function runs only after the store has taken
 * ownership of the instance. An error before that point destroys the instance with its builder; a
 * later one leaves it in the store, with its writes in place.
 */
#include <fmt/format.h>

#include "core/plugins/wasm/store.h"
#include "core/plugins/wasm/trap_messages.h"
#include "core/plugins/wasm/try.h"

namespace travik::plugins::wasm {
namespace {

std::unexpected<Error> unlinkable(std::string message) { return wasm_error(ErrorKind::Unlinkable, std::move(message)); }

// An imported table or memory fits when it is at least as large as asked and
// its maximum, if one is asked, is no larger.
bool limits_match(uint64_t actual_min, std::optional<uint64_t> actual_max, const SizeLimits& wanted) {
  if (actual_min < wanted.min) return false;
  if (!wanted.max) return true;
  // An unbounded actual fails a bounded import. With a wanted maximum of 10, an actual maximum of
  // 8 passes, while 12 or none is refused.
  return actual_max && *actual_max <= *wanted.max;
}

}  // namespace

class Instantiator {
 public:
  Instantiator(Store& store, std::shared_ptr<const Module> module, const Imports& imports)
      : store_(store), m_(*module), imports_(imports) {
    auto instance = std::make_unique<Instance>();
    // The instance shares ownership of the module, which keeps m_ and the type and code pointers
    // taken from it valid for as long as the instance lives.
    instance->module = std::move(module);
    inst_ = instance.get();
    owned_ = std::move(instance);
  }

  Expected<Instance*> run() {
    if (store_.instances_.size() >= store_.limits_.max_instances) {
      return wasm_error(ErrorKind::Trap, fmt::format("more than {} instances", store_.limits_.max_instances));
    }
    TRY(link_imports());
    // Functions come before globals because an initializer may be a function reference, and
    // element segments wait for both because their items can name either.
    make_functions();
    TRY(make_globals());
    TRY(make_tables());
    TRY(make_memories());
    evaluate_element_segments();
    inst_->data_dropped.assign(m_.data.size(), false);
    // From here on the instance's effects on shared tables and memories stay
    // even when a later step traps, so the store keeps it.
    store_.instances_.push_back(std::move(owned_));
    // Elements go before data, so a data segment that traps leaves the table writes done.
    TRY(apply_element_segments());
    TRY(apply_data_segments());
    if (m_.start) {
      // An imported host function run as the start function is called on
      // behalf of the new instance.
      TRY(store_.call_as(inst_, *inst_->functions[*m_.start], {}));
    }
    return inst_;
  }

 private:
  Expected<void> link_imports() {
    for (const Import& import : m_.imports) {
      const Extern* found = imports_.find(import.module, import.name);
      if (!found) return unlinkable(fmt::format("unknown import {}.{}", import.module, import.name));
      TRY(link_import(import, *found));
    }
    return {};
  }

  Expected<void> link_import(const Import& import, const Extern& value) {
    const auto incompatible = [&] {
      return unlinkable(fmt::format("incompatible import type for {}.{}", import.module, import.name));
    };
    switch (import.kind) {
      case ExternKind::Func: {
        auto* const* f = std::get_if<FunctionInstance*>(&value);
        // Compares the signatures themselves, not their addresses, since each module holds its own
        // type list.
        if (!f || *(*f)->type != m_.types[import.type_index]) return incompatible();
        inst_->functions.push_back(*f);
        return {};
      }
      case ExternKind::Table: {
        auto* const* t = std::get_if<TableInstance*>(&value);
        // Matches against the current size, so a table that has grown since its creation counts at
        // its grown size.
        if (!t || (*t)->element != import.table.element ||
            !limits_match((*t)->refs.size(), (*t)->max, import.table.limits)) {
          return incompatible();
        }
        inst_->tables.push_back(*t);
        return {};
      }
      case ExternKind::Memory: {
        auto* const* mem = std::get_if<MemoryInstance*>(&value);
        if (!mem || !limits_match((*mem)->pages(), (*mem)->max_pages, import.memory.limits)) return incompatible();
        inst_->memories.push_back(*mem);
        return {};
      }
      case ExternKind::Global: {
        auto* const* g = std::get_if<GlobalInstance*>(&value);
        // Both parts must be equal: a mutable global can't stand in for an immutable import, nor
        // the reverse.
        if (!g || (*g)->type.type != import.global.type || (*g)->type.mutable_ != import.global.mutable_) {
          return incompatible();
        }
        inst_->globals.push_back(*g);
        return {};
      }
    }
    return incompatible();
  }

  // One allocation for all the module's functions: a hook call instantiates
  // afresh, and its cost should not grow by an allocation per function.
  void make_functions() {
    const size_t count = m_.functions.size();
    // The array is never resized, so the pointers pushed into the index space stay valid. With 2
    // imports and 3 defined functions, defined function 0 gets index 2.
    inst_->defined_functions = std::make_unique<FunctionInstance[]>(count);
    inst_->functions.reserve(inst_->functions.size() + count);
    for (size_t i = 0; i < count; ++i) {
      const Function& function = m_.functions[i];
      const FuncType& type = m_.types[function.type_index];
      FunctionInstance& instance = inst_->defined_functions[i];
      instance.type = &type;
      instance.param_count = static_cast<uint32_t>(type.params.size());
      instance.result_count = static_cast<uint32_t>(type.results.size());
      instance.instance = inst_;
      instance.code = &function;
      inst_->functions.push_back(&instance);
    }
  }

  // Yields the raw 64-bit slot. Whatever the expression names must already be in its index space,
  // as the lookups are unchecked.
  uint64_t evaluate(const ConstExpr& expr) const {
    switch (expr.kind) {
      case ConstExpr::Kind::Value: return expr.bits;
      case ConstExpr::Kind::GlobalGet: return inst_->globals[expr.index]->bits;
      case ConstExpr::Kind::RefFunc: return ref_of(inst_->functions[expr.index]);
    }
    return 0;
  }

  // Like the functions, the module's own globals come in one allocation.
  Expected<void> make_globals() {
    const size_t count = m_.defined_globals.size();
    inst_->defined_globals = std::make_unique<GlobalInstance[]>(count);
    inst_->globals.reserve(inst_->globals.size() + count);
    for (size_t i = 0; i < count; ++i) {
      const Global& global = m_.defined_globals[i];
      GlobalInstance& instance = inst_->defined_globals[i];
      instance.type = global.type;
      instance.bits = evaluate(global.init);
      // Pushed only after its initializer is evaluated, so an initializer can read imports and
      // earlier globals, but not itself or later ones.
      inst_->globals.push_back(&instance);
    }
    return {};
  }

  Expected<void> make_tables() {
    // The type list also covers imports, which are already linked, so the loop starts after them.
    // With 1 import and 3 tables it adds indices 1 and 2.
    for (size_t i = m_.imported_tables; i < m_.tables.size(); ++i) {
      TRY_ASSIGN(table, store_.add_table(m_.tables[i]));
      inst_->tables.push_back(table);
    }
    return {};
  }

  Expected<void> make_memories() {
    for (size_t i = m_.imported_memories; i < m_.memories.size(); ++i) {
      TRY_ASSIGN(memory, store_.add_memory(m_.memories[i]));
      inst_->memories.push_back(memory);
    }
    return {};
  }

  void evaluate_element_segments() {
    for (const ElementSegment& segment : m_.elements) {
      std::vector<uint64_t> refs;
      refs.reserve(segment.items.size());
      for (const ConstExpr& item : segment.items) refs.push_back(evaluate(item));
      // Every segment gets an entry, whatever its mode, so that positions here match those in the
      // module's element list.
      inst_->element_refs.push_back(std::move(refs));
    }
  }

  Expected<void> apply_element_segments() {
    for (size_t i = 0; i < m_.elements.size(); ++i) {
      const ElementSegment& segment = m_.elements[i];
      std::vector<uint64_t>& refs = inst_->element_refs[i];
      if (segment.mode == SegmentMode::Active) {
        TableInstance& table = *inst_->tables[segment.table];
        // The i32 offset is read as unsigned, so -1 becomes 4294967295, and widening it to 64 bits
        // keeps the sum below from wrapping at 32 bits.
        const uint64_t offset = static_cast<uint32_t>(evaluate(segment.offset));
        // Checked before any write, so a failing segment copies nothing while earlier ones stay
        // applied. For a table of 10, offset 8 with 2 refs fits and 9 with 2 traps; an empty
        // segment passes at 10 but traps at 11.
        if (offset + refs.size() > table.refs.size()) return wasm_error(ErrorKind::Trap, trap::kTableOutOfBounds);
        std::copy(refs.begin(), refs.end(), table.refs.begin() + static_cast<ptrdiff_t>(offset));
      }
      // Active segments, once copied, and declarative ones end up with no refs; passive ones keep
      // theirs for use at run time.
      if (segment.mode != SegmentMode::Passive) refs.clear();
    }
    return {};
  }

  Expected<void> apply_data_segments() {
    for (size_t i = 0; i < m_.data.size(); ++i) {
      const DataSegment& segment = m_.data[i];
      if (segment.mode != SegmentMode::Active) continue;
      MemoryInstance& memory = *inst_->memories[segment.memory];
      const uint64_t offset = static_cast<uint32_t>(evaluate(segment.offset));
      // The bound is the memory's size, not its capacity, which may be larger.
      if (offset + segment.bytes.size() > memory.bytes.size()) {
        return wasm_error(ErrorKind::Trap, trap::kMemoryOutOfBounds);
      }
      std::copy(segment.bytes.begin(), segment.bytes.end(), memory.bytes.begin() + static_cast<ptrdiff_t>(offset));
      // Set only after the copy succeeds; passive segments keep false and remain available.
      inst_->data_dropped[i] = true;
    }
    return {};
  }

  Store& store_;
  const Module& m_;
  const Imports& imports_;
  // Null once run has handed the instance to the store, so an Instantiator is good for one run;
  // inst_ still points to the same object.
  std::unique_ptr<Instance> owned_;
  Instance* inst_;
};

// On success the store owns the instance and the caller gets a plain pointer that it must not
// delete.
Expected<Instance*> Store::instantiate(std::shared_ptr<const Module> module, const Imports& imports) {
  return Instantiator(*this, std::move(module), imports).run();
}

}  // namespace travik::plugins::wasm
