// Assembles small binary modules for tests, so that each test shows the few
// declarations and instructions it is about.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/plugins/wasm/value.h"

namespace travik::plugins::wasm::testing {

using Bytes = std::vector<uint8_t>;

// Unsigned LEB128: seven bits a byte, lowest first, with the top bit set while more follow. 40,000
// becomes 0xC0 0xB8 0x02, and 0 still yields one byte because the test comes last.
inline Bytes leb(uint64_t value) {
  Bytes out;
  do {
    uint8_t b = value & 0x7F;
    value >>= 7;
    if (value != 0) b |= 0x80;
    out.push_back(b);
  } while (value != 0);
  return out;
}

// Signed LEB128 may stop only when bit 6 of the last byte agrees with the sign. 64 therefore takes
// two bytes, 0xC0 0x00, since 0x40 alone would read as -64.
inline Bytes sleb(int64_t value) {
  Bytes out;
  while (true) {
    uint8_t b = value & 0x7F;
    value >>= 7;
    const bool done = (value == 0 && !(b & 0x40)) || (value == -1 && (b & 0x40));
    if (!done) b |= 0x80;
    out.push_back(b);
    if (done) return out;
  }
}

// The two must be different vectors, as insert may not take its range from the vector it grows.
inline void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) append(out, p);
  return out;
}

inline Bytes name_bytes(const std::string& name) {
  Bytes out = leb(name.size());
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

inline Bytes i32_const(int32_t v) { return cat({{0x41}, sleb(v)}); }

// Collects encoded entries per section, and build puts them in order. Nothing is validated, so
// tests can describe modules that must be refused.
class ModuleBuilder {
 public:
  // Equal signatures are not merged: each call adds an entry and returns a new index.
  uint32_t type(std::vector<ValType> params, std::vector<ValType> results) {
    Bytes t = {0x60};
    append(t, leb(params.size()));
    for (ValType p : params) t.push_back(static_cast<uint8_t>(p));
    append(t, leb(results.size()));
    for (ValType r : results) t.push_back(static_cast<uint8_t>(r));
    types_.push_back(t);
    return static_cast<uint32_t>(types_.size() - 1);
  }

  // Imports take the lowest function indices, so add them all before the first call of function; a
  // later import would shift indices already handed out.
  uint32_t import_function(const std::string& module, const std::string& name, uint32_t type_index) {
    imports_.push_back(cat({name_bytes(module), name_bytes(name), {0x00}, leb(type_index)}));
    return imported_functions_++;
  }

  // The description holds the kind byte and what follows it. The import counter stays as it is, so
  // a function imported this way would not be reflected in later indices.
  void import_raw(const std::string& module, const std::string& name, Bytes description) {
    imports_.push_back(cat({name_bytes(module), name_bytes(name), description}));
  }

  // `body` is the instruction sequence without the final end.
  uint32_t function(uint32_t type_index, Bytes body, Bytes locals = {0x00}) {
    // Signatures and bodies go into separate sections that are matched by position, so both lists
    // must grow together.
    functions_.push_back(leb(type_index));
    Bytes code = cat({locals, body, {0x0B}});
    // The size covers locals, body and the end byte: a body of 0x10 0x00 without locals is stored
    // as 0x04 0x00 0x10 0x00 0x0B.
    codes_.push_back(cat({leb(code.size()), code}));
    return imported_functions_ + static_cast<uint32_t>(functions_.size() - 1);
  }

  void memory(uint64_t min, std::optional<uint64_t> max = std::nullopt) {
    memories_.push_back(max ? cat({{0x01}, leb(min), leb(*max)}) : cat({{0x00}, leb(min)}));
  }

  void table(uint64_t min, std::optional<uint64_t> max = std::nullopt) {
    tables_.push_back(max ? cat({{0x70, 0x01}, leb(min), leb(*max)}) : cat({{0x70, 0x00}, leb(min)}));
  }

  void global(ValType type, bool mutable_, Bytes init) {
    globals_.push_back(cat({{static_cast<uint8_t>(type), static_cast<uint8_t>(mutable_ ? 1 : 0)}, init, {0x0B}}));
  }

  void export_item(const std::string& name, uint8_t kind, uint32_t index) {
    exports_.push_back(cat({name_bytes(name), {kind}, leb(index)}));
  }
  void export_function(const std::string& name, uint32_t index) { export_item(name, 0x00, index); }
  void export_memory(const std::string& name) { export_item(name, 0x02, 0); }

  // An active element segment of table 0 holding `functions` from `offset`.
  void elements(uint32_t offset, const std::vector<uint32_t>& functions) {
    // The leading 0 marks an active segment of table 0, and the 0x0B ends the offset expression.
    Bytes segment = cat({{0x00}, i32_const(static_cast<int32_t>(offset)), {0x0B}, leb(functions.size())});
    for (uint32_t f : functions) append(segment, leb(f));
    elements_.push_back(segment);
  }

  void start(uint32_t index) { start_ = index; }
  void data(uint32_t offset, const std::string& bytes) {
    data_.push_back(cat({{0x00}, i32_const(static_cast<int32_t>(offset)), {0x0B}, name_bytes(bytes)}));
  }

  Bytes build() const {
    Bytes out = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    add_section(out, 1, types_);
    add_section(out, 2, imports_);
    add_section(out, 3, functions_);
    add_section(out, 4, tables_);
    add_section(out, 5, memories_);
    add_section(out, 6, globals_);
    add_section(out, 7, exports_);
    // The start section holds a bare index without an item count, so add_section does not fit it.
    // Index 0 is a real function, hence the optional.
    if (start_) {
      Bytes s = leb(*start_);
      append(out, cat({{0x08}, leb(s.size()), s}));
    }
    add_section(out, 9, elements_);
    add_section(out, 10, codes_);
    add_section(out, 11, data_);
    return out;
  }

 private:
  // An empty list writes no section at all. The size includes the item count: the single type 0x60
  // 0x00 0x00 gives 0x01 0x04 0x01 0x60 0x00 0x00.
  static void add_section(Bytes& out, uint8_t id, const std::vector<Bytes>& items) {
    if (items.empty()) return;
    Bytes content = leb(items.size());
    for (const Bytes& item : items) append(content, item);
    out.push_back(id);
    append(out, leb(content.size()));
    append(out, content);
  }

  std::vector<Bytes> types_, imports_, functions_, tables_, memories_, globals_, exports_, elements_, codes_, data_;
  std::optional<uint32_t> start_;
  uint32_t imported_functions_ = 0;
};

}  // namespace travik::plugins::wasm::testing
