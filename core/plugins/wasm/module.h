// A decoded and validated module: its declarations, segments and the
// pre-decoded instruction stream of every function body. Immutable once
// compile_module has returned it, so one module may serve many instances on
// several threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/plugins/wasm/instruction.h"
#include "core/plugins/wasm/value.h"

namespace travik::plugins::wasm {

enum class ExternKind : uint8_t { Func = 0, Table = 1, Memory = 2, Global = 3 };

struct SizeLimits {
  uint64_t min = 0;
  std::optional<uint64_t> max;
};

struct TableType {
  ValType element = ValType::FuncRef;
  SizeLimits limits;
};

struct MemoryType {
  SizeLimits limits;  // in pages of 64 KiB
};

struct GlobalType {
  ValType type = ValType::I32;
  bool mutable_ = false;
};

struct Import {
  std::string module;
  std::string name;
  ExternKind kind = ExternKind::Func;
  uint32_t type_index = 0;  // functions
  TableType table;
  MemoryType memory;
  GlobalType global;
};

struct Export {
  std::string name;
  ExternKind kind = ExternKind::Func;
  uint32_t index = 0;
};

// A constant expression: one constant, a global's value or a function
// reference.
struct ConstExpr {
  enum class Kind : uint8_t { Value, GlobalGet, RefFunc };
  Kind kind = Kind::Value;
  ValType type = ValType::I32;
  uint64_t bits = 0;
  uint32_t index = 0;
};

struct Global {
  GlobalType type;
  ConstExpr init;
};

enum class SegmentMode : uint8_t { Active, Passive, Declarative };

struct ElementSegment {
  ValType type = ValType::FuncRef;
  SegmentMode mode = SegmentMode::Active;
  uint32_t table = 0;
  ConstExpr offset;
  std::vector<ConstExpr> items;
};

struct DataSegment {
  SegmentMode mode = SegmentMode::Active;
  uint32_t memory = 0;
  ConstExpr offset;
  std::vector<uint8_t> bytes;
};

struct Function {
  uint32_t type_index = 0;
  std::vector<ValType> locals;  // declared locals, after the parameters
  std::vector<uint8_t> body;    // the raw expression, kept until compiled
  std::vector<Instr> code;      // the pre-decoded stream
  uint32_t frame_size = 0;      // parameters plus locals
  uint32_t max_stack = 0;       // frame_size plus the deepest operand stack
};

struct Module {
  std::vector<FuncType> types;
  std::vector<Import> imports;
  // Index spaces, imports first.
  std::vector<uint32_t> func_types;
  std::vector<TableType> tables;
  std::vector<MemoryType> memories;
  std::vector<GlobalType> globals;
  uint32_t imported_funcs = 0;
  uint32_t imported_tables = 0;
  uint32_t imported_memories = 0;
  uint32_t imported_globals = 0;

  std::vector<Global> defined_globals;
  std::vector<Function> functions;  // the defined ones
  std::vector<Export> exports;
  std::optional<uint32_t> start;
  std::vector<ElementSegment> elements;
  std::vector<DataSegment> data;
  std::optional<uint32_t> data_count;

  const FuncType& func_type(uint32_t func_index) const { return types[func_types[func_index]]; }
};

}  // namespace travik::plugins::wasm
