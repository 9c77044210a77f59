/*
 * Walks a binary module once from front to back and fills a Module, giving each section a Reader
 * over just its own bytes. Decoder checks the header and the section order, then hands each
 * section to its own method; the free read functions parse the pieces that several sections share.
 * The order matters beyond the format: imports enter the index spaces before definitions do, and
 * code bodies are paired with functions declared earlier. Checks here concern the encoding and
 * counts that must agree, while indices are stored without being looked up.
 */
#include "core/plugins/wasm/decoder.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/plugins/wasm/reader.h"
#include "core/plugins/wasm/try.h"

namespace travik::plugins::wasm {
namespace {

// Locals beyond this many per function are refused: each call zeroes them.
constexpr uint64_t kMaxLocals = 50'000;

Expected<ValType> read_val_type(Reader& r) {
  TRY_ASSIGN(b, r.byte());
  return decode_val_type(b);
}

// A well-formed number type is refused here too: 0x7F decodes as i32, then fails as a malformed
// reference type.
Expected<ValType> read_ref_type(Reader& r) {
  TRY_ASSIGN(type, read_val_type(r));
  if (!is_reference(type)) return malformed("malformed reference type");
  return type;
}

// Reads a flag byte, a minimum and, if bit 0 is set, a maximum. The bytes 01 02 10 give min 2 and
// max 16. Whether min exceeds max is not compared here.
Expected<SizeLimits> read_limits(Reader& r, bool is_memory) {
  TRY_ASSIGN(flags, r.byte());
  if (flags & 0x04) return unsupported("memory64 is not supported");
  if (flags & 0x02) {
    // Bit 2 is already ruled out, so only 0x02 and 0x03 pass this test. The same flags on a table,
    // or a memory flag such as 0x0A, are malformed rather than a known feature.
    if (flags <= 0x03 && is_memory) return unsupported("shared memory (threads) is not supported");
    return malformed("integer too large");
  }
  if (flags > 0x01) return malformed("integer too large");
  SizeLimits limits;
  TRY_ASSIGN(min, r.u32());
  limits.min = min;
  if (flags == 0x01) {
    TRY_ASSIGN(max, r.u32());
    limits.max = max;
  }
  return limits;
}

Expected<TableType> read_table_type(Reader& r) {
  TableType type;
  TRY_ASSIGN(element, read_ref_type(r));
  type.element = element;
  TRY_ASSIGN(limits, read_limits(r, false));
  type.limits = limits;
  return type;
}

Expected<GlobalType> read_global_type(Reader& r) {
  GlobalType type;
  TRY_ASSIGN(value_type, read_val_type(r));
  type.type = value_type;
  TRY_ASSIGN(mut, r.byte());
  if (mut > 1) return malformed("malformed mutability");
  type.mutable_ = mut == 1;
  return type;
}

// Accepts exactly one constant instruction followed by the end opcode 0x0B, and keeps the value as
// raw bits. For example, 41 2A 0B becomes an i32 with the bits 42.
Expected<ConstExpr> read_const_expr(Reader& r) {
  ConstExpr expr;
  TRY_ASSIGN(opcode, r.byte());
  switch (opcode) {
    case 0x41: {
      TRY_ASSIGN(v, r.s32());
      // The cast through uint32_t keeps the sign out of the upper half: -1 is stored as
      // 0x00000000FFFFFFFF, the slot layout the executor uses for i32.
      expr = {ConstExpr::Kind::Value, ValType::I32, static_cast<uint32_t>(v), 0};
      break;
    }
    case 0x42: {
      TRY_ASSIGN(v, r.s64());
      expr = {ConstExpr::Kind::Value, ValType::I64, static_cast<uint64_t>(v), 0};
      break;
    }
    case 0x43: {
      TRY_ASSIGN(v, r.fixed32());
      // The bits are never turned into a float, so a NaN keeps its exact payload.
      expr = {ConstExpr::Kind::Value, ValType::F32, v, 0};
      break;
    }
    case 0x44: {
      TRY_ASSIGN(v, r.fixed64());
      expr = {ConstExpr::Kind::Value, ValType::F64, v, 0};
      break;
    }
    case 0xD0: {
      TRY_ASSIGN(type, read_ref_type(r));
      // A null reference is all zero bits, which is what the executor's null test compares with.
      expr = {ConstExpr::Kind::Value, type, 0, 0};
      break;
    }
    case 0xD2: {
      TRY_ASSIGN(index, r.u32());
      expr = {ConstExpr::Kind::RefFunc, ValType::FuncRef, 0, index};
      break;
    }
    case 0x23: {
      TRY_ASSIGN(index, r.u32());
      // The type of global.get follows from the global it names, which is not looked up here, so
      // the I32 in this entry says nothing about the result.
      expr = {ConstExpr::Kind::GlobalGet, ValType::I32, 0, index};
      break;
    }
    // An immediate end leaves no value behind, so the expression is well-formed but has the wrong
    // type.
    case 0x0B: return wasm_error(ErrorKind::Invalid, "type mismatch");
    default: return wasm_error(ErrorKind::Invalid, "constant expression required");
  }
  TRY_ASSIGN(end, r.byte());
  // A second instruction lands here: 41 01 41 02 6A 0B, which adds two constants, fails at the
  // second 41.
  if (end != 0x0B) return wasm_error(ErrorKind::Invalid, "constant expression required");
  return expr;
}

// Serves one module only, because run moves the finished Module out of the object.
class Decoder {
 public:
  explicit Decoder(std::span<const uint8_t> bytes) : r_(bytes) {}

  Expected<Module> run() {
    TRY(header());
    uint8_t last_order = 0;
    while (!r_.at_end()) {
      TRY_ASSIGN(id, r_.byte());
      TRY_ASSIGN(size, r_.u32());
      TRY_ASSIGN(content, r_.bytes(size));
      // Custom sections may stand anywhere and repeat, so they neither take part in the order
      // check nor change last_order.
      if (id != 0) {
        TRY_ASSIGN(order, section_order(id));
        // Equality is refused as well, which rules out a repeated section: two type sections give
        // order 1 after 1.
        if (order <= last_order) return malformed("unexpected content after last section");
        last_order = order;
      }
      Reader section(content);
      TRY(read_section(id, section));
      if (!section.at_end()) return malformed("section size mismatch");
    }
    // The count comparison lives in code_section, which does not run if that section is absent. A
    // module without it is accepted only when it declares no functions of its own.
    if (!saw_code_ && !module_.functions.empty()) {
      return malformed("function and code section have inconsistent lengths");
    }
    // This has to wait until the end, as the data section follows the count. An absent data
    // section counts as zero segments.
    if (module_.data_count && *module_.data_count != module_.data.size()) {
      return malformed("data count and data section have inconsistent lengths");
    }
    // A member is not moved implicitly on return, so without std::move the whole Module would be
    // copied.
    return std::move(module_);
  }

 private:
  Expected<void> header() {
    static constexpr uint8_t kMagic[] = {0x00, 0x61, 0x73, 0x6D};
    auto magic = r_.bytes(4);
    // Input shorter than four bytes gets the same message as wrong bytes, whereas input cut off
    // inside the version reports an unexpected end.
    if (!magic || !std::equal(magic->begin(), magic->end(), kMagic)) return malformed("magic header not detected");
    auto version = r_.bytes(4);
    if (!version) return malformed("unexpected end");
    static constexpr uint8_t kVersion[] = {0x01, 0x00, 0x00, 0x00};
    if (!std::equal(version->begin(), version->end(), kVersion)) return malformed("unknown binary version");
    return {};
  }

  // Maps an id to its rank in the file, because the two differ from 10 on: the ids 9, 12, 10, 11
  // become 9, 10, 11, 12. Unknown ids are refused here, before their content is parsed.
  static Expected<uint8_t> section_order(uint8_t id) {
    switch (id) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
      case 8:
      case 9: return id;
      case 12: return 10;  // data count sits between elements and code
      case 10: return 11;
      case 11: return 12;
      case 13: return unsupported("exception handling is not supported (tag section)");
      default: return malformed(fmt::format("malformed section id {}", id));
    }
  }

  Expected<void> read_section(uint8_t id, Reader& s) {
    switch (id) {
      case 0: return custom_section(s);
      case 1: return type_section(s);
      case 2: return import_section(s);
      case 3: return function_section(s);
      case 4: return table_section(s);
      case 5: return memory_section(s);
      case 6: return global_section(s);
      case 7: return export_section(s);
      case 8: return start_section(s);
      case 9: return element_section(s);
      case 10: return code_section(s);
      case 11: return data_section(s);
      case 12: return data_count_section(s);
      default: return malformed("malformed section id");
    }
  }

  Expected<void> custom_section(Reader& s) {
    TRY(s.name());
    // The payload is ignored but must be consumed, or run would report a section size mismatch.
    TRY(s.bytes(s.remaining()));
    return {};
  }

  Expected<void> type_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(form, s.byte());
      // Known encodings of other type forms are reported as Unsupported, so the caller learns that
      // a feature is missing rather than that the bytes are corrupt.
      if (form == 0x5E || form == 0x5F || form == 0x4E || form == 0x4F || form == 0x50) {
        return unsupported("garbage collection types are not supported");
      }
      if (form != 0x60) return malformed("integer representation too long");
      FuncType type;
      TRY_ASSIGN(param_count, s.u32());
      // The count comes from the input, so nothing is reserved for it. Each entry takes a byte,
      // and a huge count runs out of section before it can demand much memory.
      for (uint32_t p = 0; p < param_count; ++p) {
        TRY_ASSIGN(t, read_val_type(s));
        type.params.push_back(t);
      }
      TRY_ASSIGN(result_count, s.u32());
      for (uint32_t p = 0; p < result_count; ++p) {
        TRY_ASSIGN(t, read_val_type(s));
        type.results.push_back(t);
      }
      module_.types.push_back(std::move(type));
    }
    return {};
  }

  Expected<void> import_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      Import import;
      TRY_ASSIGN(module_name, s.name());
      TRY_ASSIGN(name, s.name());
      import.module = std::move(module_name);
      import.name = std::move(name);
      TRY_ASSIGN(kind, s.byte());
      switch (kind) {
        case 0: {
          TRY_ASSIGN(type_index, s.u32());
          import.kind = ExternKind::Func;
          import.type_index = type_index;
          // Each import is recorded both in the import list and in the index space of its kind.
          // With two imported functions, the first function the module defines gets index 2.
          module_.func_types.push_back(type_index);
          ++module_.imported_funcs;
          break;
        }
        case 1: {
          TRY_ASSIGN(table, read_table_type(s));
          import.kind = ExternKind::Table;
          import.table = table;
          module_.tables.push_back(table);
          ++module_.imported_tables;
          break;
        }
        case 2: {
          TRY_ASSIGN(limits, read_limits(s, true));
          import.kind = ExternKind::Memory;
          import.memory.limits = limits;
          module_.memories.push_back(import.memory);
          ++module_.imported_memories;
          break;
        }
        case 3: {
          TRY_ASSIGN(global, read_global_type(s));
          import.kind = ExternKind::Global;
          import.global = global;
          module_.globals.push_back(global);
          ++module_.imported_globals;
          break;
        }
        case 4: return unsupported("exception handling is not supported (tag import)");
        default: return malformed("malformed import kind");
      }
      module_.imports.push_back(std::move(import));
    }
    return {};
  }

  // Adds each declared function to two lists. functions[i] has its type at
  // func_types[imported_funcs + i], and its locals and body stay empty until code_section fills
  // them.
  Expected<void> function_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(type_index, s.u32());
      module_.func_types.push_back(type_index);
      Function function;
      function.type_index = type_index;
      module_.functions.push_back(std::move(function));
    }
    return {};
  }

  Expected<void> table_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(table, read_table_type(s));
      module_.tables.push_back(table);
    }
    return {};
  }

  Expected<void> memory_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(limits, read_limits(s, true));
      module_.memories.push_back(MemoryType{limits});
    }
    return {};
  }

  // globals holds the types of imported and defined globals together, while defined_globals also
  // carries the initial value and starts counting after the imports.
  Expected<void> global_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(type, read_global_type(s));
      TRY_ASSIGN(init, read_const_expr(s));
      module_.globals.push_back(type);
      module_.defined_globals.push_back(Global{type, init});
    }
    return {};
  }

  Expected<void> export_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      Export exp;
      TRY_ASSIGN(name, s.name());
      exp.name = std::move(name);
      TRY_ASSIGN(kind, s.byte());
      // Kind 4 is tested before the range check, which would otherwise report it as malformed.
      if (kind == 4) return unsupported("exception handling is not supported (tag export)");
      if (kind > 3) return malformed("malformed export kind");
      // The cast relies on ExternKind numbering its members as the format does: function 0, table
      // 1, memory 2, global 3.
      exp.kind = static_cast<ExternKind>(kind);
      TRY_ASSIGN(index, s.u32());
      exp.index = index;
      module_.exports.push_back(std::move(exp));
    }
    return {};
  }

  Expected<void> start_section(Reader& s) {
    TRY_ASSIGN(index, s.u32());
    module_.start = index;
    return {};
  }

  // Wraps bare function indices as RefFunc expressions, so that a segment's items look the same
  // whichever encoding it used.
  Expected<std::vector<ConstExpr>> func_index_items(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    std::vector<ConstExpr> items;
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(index, s.u32());
      items.push_back(ConstExpr{ConstExpr::Kind::RefFunc, ValType::FuncRef, 0, index});
    }
    return items;
  }

  Expected<std::vector<ConstExpr>> expr_items(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    std::vector<ConstExpr> items;
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(item, read_const_expr(s));
      items.push_back(item);
    }
    return items;
  }

  // The flags are three independent bits. Bit 0 clear means active; bit 1 then announces a table
  // index, but marks a segment with bit 0 set as declarative; bit 2 selects expressions over
  // function indices. Flags 6, for example, read as table, offset, type, then expression items.
  Expected<void> element_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(flags, s.u32());
      if (flags > 7) return malformed("malformed elements segment kind");
      ElementSegment segment;
      const bool passive_or_declarative = flags & 0x01;
      const bool explicit_table = flags & 0x02;
      const bool uses_exprs = flags & 0x04;
      if (!passive_or_declarative) {
        segment.mode = SegmentMode::Active;
        if (explicit_table) {
          TRY_ASSIGN(table, s.u32());
          segment.table = table;
        }
        TRY_ASSIGN(offset, read_const_expr(s));
        segment.offset = offset;
      } else {
        segment.mode = explicit_table ? SegmentMode::Declarative : SegmentMode::Passive;
      }
      // Flags 0 and 4 imply funcref; the others name the kind or type.
      if (passive_or_declarative || explicit_table) {
        if (uses_exprs) {
          TRY_ASSIGN(type, read_ref_type(s));
          segment.type = type;
        } else {
          TRY_ASSIGN(kind, s.byte());
          if (kind != 0x00) return malformed("malformed element kind");
        }
      }
      if (uses_exprs) {
        TRY_ASSIGN(items, expr_items(s));
        segment.items = std::move(items);
      } else {
        TRY_ASSIGN(items, func_index_items(s));
        segment.items = std::move(items);
      }
      module_.elements.push_back(std::move(segment));
    }
    return {};
  }

  Expected<void> code_section(Reader& s) {
    saw_code_ = true;
    TRY_ASSIGN(count, s.u32());
    // The loop below indexes functions by i, so the counts must agree before the first body is
    // read.
    if (count != module_.functions.size()) {
      return malformed("function and code section have inconsistent lengths");
    }
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(size, s.u32());
      TRY_ASSIGN(content, s.bytes(size));
      Reader body(content);
      TRY(function_body(body, module_.functions[i]));
    }
    return {};
  }

  // Expands the run-length coded locals and copies the rest of the body unparsed. The groups 2 x
  // i32 and 1 x f64 become i32, i32, f64; parameters are not part of this list.
  Expected<void> function_body(Reader& body, Function& function) {
    TRY_ASSIGN(group_count, body.u32());
    uint64_t total = 0;
    for (uint32_t g = 0; g < group_count; ++g) {
      TRY_ASSIGN(count, body.u32());
      total += count;
      if (total > 0xFFFFFFFFull) return malformed("too many locals");
      TRY_ASSIGN(type, read_val_type(body));
      // Testing before the insert matters, since a few bytes can claim billions of locals. The
      // type is read first, so a bad type byte is still reported as malformed.
      if (total > kMaxLocals) return unsupported("too many locals");
      function.locals.insert(function.locals.end(), count, type);
    }
    TRY_ASSIGN(expr, body.bytes(body.remaining()));
    function.body.assign(expr.begin(), expr.end());
    return {};
  }

  Expected<void> data_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    for (uint32_t i = 0; i < count; ++i) {
      TRY_ASSIGN(flags, s.u32());
      DataSegment segment;
      // Flags 0 and 2 both carry an offset and keep the segment's default mode; only 2 names a
      // memory.
      switch (flags) {
        case 0: {
          TRY_ASSIGN(offset, read_const_expr(s));
          segment.offset = offset;
          break;
        }
        case 1: segment.mode = SegmentMode::Passive; break;
        case 2: {
          TRY_ASSIGN(memory, s.u32());
          segment.memory = memory;
          TRY_ASSIGN(offset, read_const_expr(s));
          segment.offset = offset;
          break;
        }
        default: return malformed("malformed data segment kind");
      }
      TRY_ASSIGN(size, s.u32());
      TRY_ASSIGN(bytes, s.bytes(size));
      segment.bytes.assign(bytes.begin(), bytes.end());
      module_.data.push_back(std::move(segment));
    }
    return {};
  }

  Expected<void> data_count_section(Reader& s) {
    TRY_ASSIGN(count, s.u32());
    // Kept as an optional, so that run can tell a missing section from a declared count of zero.
    module_.data_count = count;
    return {};
  }

  Reader r_;
  Module module_;
  bool saw_code_ = false;
};

}  // namespace

// Separates three outcomes: types the interpreter handles, encodings of known proposals it refuses
// as Unsupported, and bytes that are malformed.
Expected<ValType> decode_val_type(uint8_t byte) {
  switch (byte) {
    case 0x7F: return ValType::I32;
    case 0x7E: return ValType::I64;
    case 0x7D: return ValType::F32;
    case 0x7C: return ValType::F64;
    case 0x70: return ValType::FuncRef;
    case 0x6F: return ValType::ExternRef;
    case 0x7B: return unsupported("SIMD (v128) is not supported");
    case 0x64:
    case 0x63:
    case 0x6E:
    case 0x6D:
    case 0x6C:
    case 0x6B:
    case 0x6A:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x69: return unsupported("garbage collection and typed references are not supported");
    default: return malformed("malformed value type");
  }
}

Expected<Module> decode_module(std::span<const uint8_t> bytes) { return Decoder(bytes).run(); }

}  // namespace travik::plugins::wasm
