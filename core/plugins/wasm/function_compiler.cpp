/*
 * Validates one WebAssembly function body and, in the same pass, translates it into the flat Instr
 * stream that the executor runs. Each opcode is type-checked against vals_, a compile-time model
 * of the operand stack, while ctrls_ holds the open blocks and the labels that branches can name.
 * Block structure disappears from the output: forward branches are recorded in their target's
 * fixups and patched once the end is known, whereas loop branches use the recorded start. Targets
 * are absolute instruction indexes until a final pass, run after the last patch, turns them into
 * offsets. The first error ends compilation.
 */
#include "core/plugins/wasm/function_compiler.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/plugins/wasm/decoder.h"
#include "core/plugins/wasm/reader.h"
#include "core/plugins/wasm/try.h"

namespace travik::plugins::wasm {
namespace {

// An operand of unknown type, left by unreachable code.
constexpr uint8_t kUnknown = 0;
// Marks an else_jump that is absent or already patched. Zero cannot serve, because it is a valid
// instruction index.
constexpr uint32_t kNoFixup = ~0u;

// Reports code that decodes but breaks a validation rule. Bytes that cannot be decoded go through
// malformed() instead, so callers can tell the two apart.
std::unexpected<Error> invalid(std::string message) { return wasm_error(ErrorKind::Invalid, std::move(message)); }

// Loop differs from the rest in its label: a branch to it goes back to the start. If turns into
// Else when its else is reached, which is how end() recognises an if that had none.
enum class BlockKind : uint8_t { Function, Block, Loop, If, Else };

// One open block. It is pushed by begin_block() (or by run() for the function itself) and popped
// by end(), so the innermost block is ctrls_.back().
struct Control {
  BlockKind kind = BlockKind::Block;
  std::vector<ValType> params;
  std::vector<ValType> results;
  uint32_t height = 0;  // operand stack size below the block's parameters
  // Set once control cannot reach the current point. From then on, pops below height succeed with
  // kUnknown instead of failing.
  bool unreachable = false;
  uint32_t start_pc = 0;          // a loop's branch target
  uint32_t else_jump = kNoFixup;  // an if's conditional jump to its else or end
  std::vector<uint32_t> fixups;   // forward branches to patch at the end

  // The types a branch to this block must carry. Branching to a loop restarts it and so supplies
  // its parameters; any other block is left, so its results are needed.
  const std::vector<ValType>& label_types() const { return kind == BlockKind::Loop ? params : results; }
};

// Value type and access width of a load or store. The width is an exponent: 3 stands for 8 bytes.
struct MemoryAccess {
  ValType type;
  uint32_t natural_log2;
};

// Holds the state for a single function and is good for one run(), which consumes the function's
// body.
class FunctionCompiler {
 public:
  FunctionCompiler(const Module& module, const std::vector<bool>& declared_refs, Function& function)
      : m_(module), declared_refs_(declared_refs), f_(function), r_(function.body) {}

  // Drives the pass. The output goes straight into f_, so after an error f_.code may hold a
  // partial, unpatched stream that must not be executed.
  Expected<void> run() {
    if (f_.type_index >= m_.types.size()) return invalid("unknown type");
    const FuncType& type = m_.types[f_.type_index];
    // Parameters come first and declared locals follow, so a WebAssembly local index is also a
    // frame slot index.
    locals_ = type.params;
    locals_.insert(locals_.end(), f_.locals.begin(), f_.locals.end());
    f_.frame_size = static_cast<uint32_t>(locals_.size());
    // Its params stay empty because arguments live in the locals, not on the operand stack. Its
    // height is 0 for the same reason.
    Control function_frame;
    function_frame.kind = BlockKind::Function;
    function_frame.results = type.results;
    ctrls_.push_back(std::move(function_frame));
    // The list empties only when the end matching the function's own frame is read, so bytes left
    // after that are an error.
    while (!ctrls_.empty()) {
      if (r_.at_end()) return malformed("unexpected end of section or function");
      TRY_ASSIGN(opcode, r_.byte());
      TRY(instruction(opcode));
    }
    if (!r_.at_end()) return malformed("section size mismatch");
    // Locals and operands share one slot array. With 2 parameters, 1 local and at most 4 operands,
    // frame_size is 3 and max_stack is 7.
    f_.max_stack = f_.frame_size + max_height_;
    // Must follow the loop: end() writes absolute indexes into earlier branches right up to the
    // final one.
    make_targets_relative();
    // The bytecode is no longer needed. r_ was built over it, so nothing may read from r_ after
    // this.
    f_.body.clear();
    f_.body.shrink_to_fit();
    return {};
  }

 private:
  // Branch targets become offsets from the branch itself, so the executor
  // needs no base pointer for the function's code.
  void make_targets_relative() {
    // The subtraction wraps for backward branches: a branch at 25 to a loop starting at 10 stores
    // 0xFFFFFFF1, which is -15 as a signed value. An operation that keeps a target in a has to be
    // listed here; kBrTable is not, since its a is an entry count.
    for (size_t i = 0; i < f_.code.size(); ++i) {
      Instr& ins = f_.code[i];
      switch (ins.op) {
        case op::kBr:
        case op::kBrIf:
        case op::kJumpUnless:
        case op::kJump:
        case op::kJumpIf: ins.a = ins.a - static_cast<uint32_t>(i); break;
        default: break;
      }
    }
  }

  // ---- operand stack ----
  void push(uint8_t type) {
    // The peak also counts pushes made in unreachable code, so it can exceed what the function
    // really uses but never fall short of the modelled height.
    vals_.push_back(type);
    max_height_ = std::max<uint32_t>(max_height_, static_cast<uint32_t>(vals_.size()));
  }
  void push(ValType type) { push(static_cast<uint8_t>(type)); }
  void push_all(const std::vector<ValType>& types) {
    for (ValType t : types) push(t);
  }

  // Stops at the current block's height, so a block cannot consume operands of the block around
  // it. In unreachable code an exhausted block yields kUnknown and leaves vals_ as it is.
  Expected<uint8_t> pop() {
    Control& c = ctrls_.back();
    if (vals_.size() == c.height) {
      if (c.unreachable) return kUnknown;
      return invalid("type mismatch");
    }
    uint8_t t = vals_.back();
    vals_.pop_back();
    return t;
  }

  // Returns the type actually found, not the expected one, so that br_table() can put a kUnknown
  // back unchanged.
  Expected<uint8_t> pop(ValType expected) {
    TRY_ASSIGN(actual, pop());
    if (actual != kUnknown && actual != static_cast<uint8_t>(expected)) return invalid("type mismatch");
    return actual;
  }

  Expected<void> pop_all(const std::vector<ValType>& types) {
    // The last type in the list is on top of the stack, hence the backward walk.
    for (size_t i = types.size(); i-- > 0;) TRY(pop(types[i]));
    return {};
  }

  // Drops the block's operands but keeps those of outer blocks. Call it after emitting the branch,
  // because emit_branch() looks at both vals_ and the flag.
  void mark_unreachable() {
    Control& c = ctrls_.back();
    vals_.resize(c.height);
    c.unreachable = true;
  }

  // ---- code emission ----
  uint32_t pc() const { return static_cast<uint32_t>(f_.code.size()); }
  // Returns the index of the new instruction, which stays valid for later patching since code is
  // only appended.
  uint32_t emit(uint16_t op, uint32_t a = 0, uint64_t b = 0) {
    f_.code.push_back(Instr{op, 0, a, b});
    return pc() - 1;
  }

  // Depth 0 is the innermost block. The pointer refers into ctrls_ and is good only until a block
  // is opened or closed.
  Expected<Control*> label(uint32_t depth) {
    if (depth >= ctrls_.size()) return invalid("unknown label");
    return &ctrls_[ctrls_.size() - 1 - depth];
  }

  // A branch to `target` taken with the operands currently on the stack.
  // When nothing lies between the label's height and the carried values the
  // branch may be a plain jump. A branch out of the function goes to its
  // final return.
  void emit_branch(uint16_t op, Control& target, bool may_jump = true) {
    const uint32_t arity = static_cast<uint32_t>(target.label_types().size());
    const uint64_t height = f_.frame_size + target.height;
    // In unreachable code vals_ may not match a real stack, so the full branch is kept there.
    // Otherwise, with target.height 2 and arity 1, three operands mean the value already sits
    // where the label wants it, and four mean it has to move.
    const bool in_place = may_jump && !ctrls_.back().unreachable && vals_.size() == target.height + arity;
    uint16_t emitted = op;
    if (in_place) emitted = op == op::kBr ? op::kJump : op == op::kBrIf ? op::kJumpIf : op;
    // The upper half of b is the slot the carried values move to, the lower half their number.
    // With frame_size 3, height 2 and arity 1, that is slot 5 and count 1.
    const uint32_t index = emit(emitted, 0, (height << 32) | arity);
    // A loop's start is already known, while the end of any other block is not, so end() fills
    // that in.
    if (target.kind == BlockKind::Loop) {
      f_.code[index].a = target.start_pc;
    } else {
      target.fixups.push_back(index);
    }
  }

  // ---- immediates ----
  // A block type is a type index (a non-negative s33), or one byte: 0x40 for
  // none or a value type. Any longer negative encoding is malformed.
  Expected<std::pair<std::vector<ValType>, std::vector<ValType>>> block_type() {
    const size_t start = r_.offset();
    TRY_ASSIGN(v, r_.s33());
    if (v >= 0) {
      if (static_cast<uint64_t>(v) >= m_.types.size()) return invalid("unknown type");
      const FuncType& t = m_.types[static_cast<size_t>(v)];
      return std::pair{t.params, t.results};
    }
    // The length test is needed because 0xFF 0x7F also decodes to -1, the same value as the single
    // byte 0x7F.
    if (r_.offset() - start != 1) return malformed("malformed block type");
    // The single byte 0x40 has its sign bit set in 7-bit form and so reads as -64. Masking with
    // 0x7F below undoes the same sign extension: -1 becomes 0x7F again.
    if (v == -64) return std::pair{std::vector<ValType>{}, std::vector<ValType>{}};
    TRY_ASSIGN(type, decode_val_type(static_cast<uint8_t>(v & 0x7F)));
    return std::pair{std::vector<ValType>{}, std::vector<ValType>{type}};
  }

  Expected<ValType> local_type(uint32_t index) {
    if (index >= locals_.size()) return invalid("unknown local");
    return locals_[index];
  }

  Expected<uint32_t> memarg(uint32_t natural_log2) {
    TRY_ASSIGN(align, r_.u32());
    TRY_ASSIGN(offset, r_.u32());
    if (align >= 64) return malformed("malformed memop flags");
    if (align & 0x40) return unsupported("multiple memories are not supported");
    if (align >= 32) return malformed("malformed memop flags");
    if (m_.memories.empty()) return invalid("unknown memory 0");
    // The alignment is an exponent too. A 4-byte access has natural_log2 2 and accepts 0, 1 or 2.
    if (align > natural_log2) return invalid("alignment must not be larger than natural");
    return offset;
  }

  Expected<void> zero_byte() {
    TRY_ASSIGN(b, r_.byte());
    if (b != 0) return malformed("zero byte expected");
    return {};
  }

  Expected<void> need_memory() {
    if (m_.memories.empty()) return invalid("unknown memory 0");
    return {};
  }

  Expected<const TableType*> table(uint32_t index) {
    if (index >= m_.tables.size()) return invalid(fmt::format("unknown table {}", index));
    return &m_.tables[index];
  }

  // Code precedes the data section in a module, so segment indexes can only be checked against the
  // count announced up front.
  Expected<void> need_data_count(uint32_t index) {
    if (!m_.data_count) return malformed("data count section required");
    if (index >= *m_.data_count) return invalid(fmt::format("unknown data segment {}", index));
    return {};
  }

  // ---- instructions ----
  Expected<void> unary(ValType in, ValType out, uint16_t op) {
    TRY(pop(in));
    push(out);
    emit(op);
    return {};
  }

  Expected<void> binary(ValType in, ValType out, uint16_t op) {
    TRY(pop(in));
    TRY(pop(in));
    push(out);
    emit(op);
    return {};
  }

  Expected<void> load(uint8_t opcode) {
    static constexpr MemoryAccess kLoads[] = {
        {ValType::I32, 2}, {ValType::I64, 3}, {ValType::F32, 2}, {ValType::F64, 3}, {ValType::I32, 0},
        {ValType::I32, 0}, {ValType::I32, 1}, {ValType::I32, 1}, {ValType::I64, 0}, {ValType::I64, 0},
        {ValType::I64, 1}, {ValType::I64, 1}, {ValType::I64, 2}, {ValType::I64, 2}};
    // instruction() passes only 0x28 to 0x35, which matches the 14 entries. For example, 0x2C
    // gives index 4, an I32 read from a single byte.
    const MemoryAccess access = kLoads[opcode - 0x28];
    TRY_ASSIGN(offset, memarg(access.natural_log2));
    TRY(pop(ValType::I32));
    push(access.type);
    emit(opcode, offset);
    return {};
  }

  Expected<void> store(uint8_t opcode) {
    static constexpr MemoryAccess kStores[] = {{ValType::I32, 2}, {ValType::I64, 3}, {ValType::F32, 2},
                                               {ValType::F64, 3}, {ValType::I32, 0}, {ValType::I32, 1},
                                               {ValType::I64, 0}, {ValType::I64, 1}, {ValType::I64, 2}};
    const MemoryAccess access = kStores[opcode - 0x36];
    TRY_ASSIGN(offset, memarg(access.natural_log2));
    // The value is on top and the address below it.
    TRY(pop(access.type));
    TRY(pop(ValType::I32));
    emit(opcode, offset);
    return {};
  }

  // Handles one opcode whose byte has already been read; immediates are taken from r_ here. Dead
  // code is checked and emitted like any other, so stream positions do not depend on reachability.
  Expected<void> instruction(uint8_t opcode) {
    using V = ValType;
    switch (opcode) {
      case 0x00:
        emit(op::kUnreachable);
        mark_unreachable();
        return {};
      case 0x01: return {};
      case 0x02:
      case 0x03:
      case 0x04: return begin_block(opcode);
      case 0x05: return else_();
      case 0x0B: return end();
      case 0x0C: {
        TRY_ASSIGN(depth, r_.u32());
        TRY_ASSIGN(target, label(depth));
        TRY(pop_all(target->label_types()));
        // Popping checks the operands and pushing puts them back, because branch_to() measures the
        // stack with the carried values in place.
        push_all(target->label_types());
        branch_to(op::kBr, *target);
        mark_unreachable();
        return {};
      }
      case 0x0D: {
        TRY_ASSIGN(depth, r_.u32());
        TRY_ASSIGN(target, label(depth));
        // The condition lies above the carried values and must be gone before they are checked and
        // measured. Afterwards the values stay on the stack for the path that does not branch.
        TRY(pop(V::I32));
        TRY(pop_all(target->label_types()));
        push_all(target->label_types());
        branch_to(op::kBrIf, *target);
        return {};
      }
      case 0x0E: return br_table();
      case 0x0F: {
        // The function's frame is at the front however deeply blocks are nested, so its results
        // are the ones to return.
        const auto results = ctrls_.front().results;
        TRY(pop_all(results));
        emit(op::kReturn, 0, results.size());
        mark_unreachable();
        return {};
      }
      case 0x10: return call();
      case 0x11: return call_indirect();
      case 0x06:
      case 0x07:
      case 0x08:
      case 0x09:
      case 0x0A:
      case 0x18:
      case 0x19:
      case 0x1F: return unsupported("exception handling is not supported");
      case 0x12:
      case 0x13: return unsupported("tail calls are not supported");
      case 0x14:
      case 0x15:
      case 0xD3:
      case 0xD4:
      case 0xD5:
      case 0xD6: return unsupported("typed function references and garbage collection are not supported");
      case 0x1A:
        TRY(pop());
        emit(op::kDrop);
        return {};
      case 0x1B: return select(false);
      case 0x1C: return select(true);
      case 0x20: {
        TRY_ASSIGN(index, r_.u32());
        TRY_ASSIGN(type, local_type(index));
        push(type);
        emit(op::kLocalGet, index);
        return {};
      }
      case 0x21:
      case 0x22: {
        TRY_ASSIGN(index, r_.u32());
        TRY_ASSIGN(type, local_type(index));
        TRY(pop(type));
        // 0x22 leaves the value on the stack. The pop and push still matter, as they replace a
        // kUnknown with the local's type.
        if (opcode == 0x22) push(type);
        emit(opcode, index);
        return {};
      }
      case 0x23: {
        TRY_ASSIGN(index, r_.u32());
        if (index >= m_.globals.size()) return invalid("unknown global");
        push(m_.globals[index].type);
        emit(op::kGlobalGet, index);
        return {};
      }
      case 0x24: {
        TRY_ASSIGN(index, r_.u32());
        if (index >= m_.globals.size()) return invalid("unknown global");
        if (!m_.globals[index].mutable_) return invalid("global is immutable");
        TRY(pop(m_.globals[index].type));
        emit(op::kGlobalSet, index);
        return {};
      }
      case 0x25: {
        TRY_ASSIGN(index, r_.u32());
        TRY_ASSIGN(t, table(index));
        TRY(pop(V::I32));
        push(t->element);
        emit(op::kTableGet, index);
        return {};
      }
      case 0x26: {
        TRY_ASSIGN(index, r_.u32());
        TRY_ASSIGN(t, table(index));
        TRY(pop(t->element));
        TRY(pop(V::I32));
        emit(op::kTableSet, index);
        return {};
      }
      case 0x3F: {
        TRY(zero_byte());
        TRY(need_memory());
        push(V::I32);
        emit(op::kMemorySize);
        return {};
      }
      case 0x40: {
        TRY(zero_byte());
        TRY(need_memory());
        TRY(pop(V::I32));
        push(V::I32);
        emit(op::kMemoryGrow);
        return {};
      }
      case 0x41: {
        TRY_ASSIGN(v, r_.s32());
        push(V::I32);
        // Going through uint32_t leaves the upper half of the slot zero: -1 is stored as
        // 0x00000000FFFFFFFF, not as 64 one bits.
        emit(op::kI64Const, 0, static_cast<uint32_t>(v));
        return {};
      }
      case 0x42: {
        TRY_ASSIGN(v, r_.s64());
        push(V::I64);
        emit(op::kI64Const, 0, static_cast<uint64_t>(v));
        return {};
      }
      case 0x43: {
        TRY_ASSIGN(v, r_.fixed32());
        push(V::F32);
        // Floats are stored as raw bits, so a NaN payload survives and the same constant
        // instruction serves all types.
        emit(op::kI64Const, 0, v);
        return {};
      }
      case 0x44: {
        TRY_ASSIGN(v, r_.fixed64());
        push(V::F64);
        emit(op::kI64Const, 0, v);
        return {};
      }
      case 0xD0: {
        TRY_ASSIGN(b, r_.byte());
        TRY_ASSIGN(type, decode_val_type(b));
        if (!is_reference(type)) return malformed("malformed reference type");
        push(type);
        // A null reference is a slot holding 0, whatever its reference type.
        emit(op::kI64Const, 0, 0);
        return {};
      }
      case 0xD1: {
        TRY_ASSIGN(t, pop());
        if (t != kUnknown && !is_reference(static_cast<ValType>(t))) return invalid("type mismatch");
        push(V::I32);
        emit(op::kRefIsNull);
        return {};
      }
      case 0xD2: {
        TRY_ASSIGN(index, r_.u32());
        if (index >= m_.func_types.size()) return invalid("unknown function");
        // declared_refs_ must have an entry for every function, as index has only been compared
        // with func_types.
        if (!declared_refs_[index]) return invalid("undeclared function reference");
        push(V::FuncRef);
        emit(op::kRefFunc, index);
        return {};
      }
      case 0xFC: return prefixed();
      case 0xFD: return unsupported("SIMD is not supported");
      case 0xFE: return unsupported("threads are not supported");
      case 0xFB: return unsupported("garbage collection is not supported");
      default: break;
    }
    // From here on opcodes are grouped by signature. The byte itself is emitted as the operation
    // number, so the executor's numbering has to agree with WebAssembly's for these ranges.
    if (opcode >= 0x28 && opcode <= 0x35) return load(opcode);
    if (opcode >= 0x36 && opcode <= 0x3E) return store(opcode);
    if (opcode == 0x45) return unary(V::I32, V::I32, opcode);
    if (opcode >= 0x46 && opcode <= 0x4F) return binary(V::I32, V::I32, opcode);
    if (opcode == 0x50) return unary(V::I64, V::I32, opcode);
    if (opcode >= 0x51 && opcode <= 0x5A) return binary(V::I64, V::I32, opcode);
    if (opcode >= 0x5B && opcode <= 0x60) return binary(V::F32, V::I32, opcode);
    if (opcode >= 0x61 && opcode <= 0x66) return binary(V::F64, V::I32, opcode);
    if (opcode >= 0x67 && opcode <= 0x69) return unary(V::I32, V::I32, opcode);
    if (opcode >= 0x6A && opcode <= 0x78) return binary(V::I32, V::I32, opcode);
    if (opcode >= 0x79 && opcode <= 0x7B) return unary(V::I64, V::I64, opcode);
    if (opcode >= 0x7C && opcode <= 0x8A) return binary(V::I64, V::I64, opcode);
    if (opcode >= 0x8B && opcode <= 0x91) return unary(V::F32, V::F32, opcode);
    if (opcode >= 0x92 && opcode <= 0x98) return binary(V::F32, V::F32, opcode);
    if (opcode >= 0x99 && opcode <= 0x9F) return unary(V::F64, V::F64, opcode);
    if (opcode >= 0xA0 && opcode <= 0xA6) return binary(V::F64, V::F64, opcode);
    if (opcode >= 0xA7 && opcode <= 0xC4) return conversion(opcode);
    return malformed(fmt::format("illegal opcode {:02x}", opcode));
  }

  Expected<void> conversion(uint8_t opcode) {
    using V = ValType;
    struct Sig {
      V in, out;
    };
    static constexpr Sig kSigs[] = {
        {V::I64, V::I32},                                      // a7 wrap
        {V::F32, V::I32}, {V::F32, V::I32},                    // a8 a9
        {V::F64, V::I32}, {V::F64, V::I32},                    // aa ab
        {V::I32, V::I64}, {V::I32, V::I64},                    // ac ad
        {V::F32, V::I64}, {V::F32, V::I64},                    // ae af
        {V::F64, V::I64}, {V::F64, V::I64},                    // b0 b1
        {V::I32, V::F32}, {V::I32, V::F32},                    // b2 b3
        {V::I64, V::F32}, {V::I64, V::F32},                    // b4 b5
        {V::F64, V::F32},                                      // b6 demote
        {V::I32, V::F64}, {V::I32, V::F64},                    // b7 b8
        {V::I64, V::F64}, {V::I64, V::F64},                    // b9 ba
        {V::F32, V::F64},                                      // bb promote
        {V::F32, V::I32}, {V::F64, V::I64},                    // bc bd
        {V::I32, V::F32}, {V::I64, V::F64},                    // be bf
        {V::I32, V::I32}, {V::I32, V::I32},                    // c0 c1
        {V::I64, V::I64}, {V::I64, V::I64}, {V::I64, V::I64},  // c2 c3 c4
    };
    // The table has one entry per opcode from 0xA7 to 0xC4, in order. 0xBC gives index 21, which
    // takes F32 and yields I32.
    const Sig sig = kSigs[opcode - 0xA7];
    return unary(sig.in, sig.out, opcode);
  }

  Expected<void> prefixed() {
    using V = ValType;
    TRY_ASSIGN(sub, r_.u32());
    // The switch tests the full 32-bit sub, so a large value that would narrow to a known
    // operation still ends up in default.
    const uint16_t code = static_cast<uint16_t>(op::kPrefixFC + sub);
    switch (sub) {
      case 0:
      case 1: return unary(V::F32, V::I32, code);
      case 2:
      case 3: return unary(V::F64, V::I32, code);
      case 4:
      case 5: return unary(V::F32, V::I64, code);
      case 6:
      case 7: return unary(V::F64, V::I64, code);
      case op::kMemoryInit: {
        TRY_ASSIGN(index, r_.u32());
        TRY(zero_byte());
        TRY(need_memory());
        TRY(need_data_count(index));
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        emit(code, index);
        return {};
      }
      case op::kDataDrop: {
        TRY_ASSIGN(index, r_.u32());
        TRY(need_data_count(index));
        emit(code, index);
        return {};
      }
      case op::kMemoryCopy: {
        TRY(zero_byte());
        TRY(zero_byte());
        TRY(need_memory());
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        emit(code);
        return {};
      }
      case op::kMemoryFill: {
        TRY(zero_byte());
        TRY(need_memory());
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        emit(code);
        return {};
      }
      case op::kTableInit: {
        TRY_ASSIGN(elem, r_.u32());
        TRY_ASSIGN(table_index, r_.u32());
        TRY_ASSIGN(t, table(table_index));
        if (elem >= m_.elements.size()) return invalid(fmt::format("unknown elem segment {}", elem));
        if (m_.elements[elem].type != t->element) return invalid("type mismatch");
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        // The segment goes in a and the table in b, the reverse of nothing in the encoding: both
        // follow the order in which they were read.
        emit(code, elem, table_index);
        return {};
      }
      case op::kElemDrop: {
        TRY_ASSIGN(elem, r_.u32());
        if (elem >= m_.elements.size()) return invalid(fmt::format("unknown elem segment {}", elem));
        emit(code, elem);
        return {};
      }
      case op::kTableCopy: {
        TRY_ASSIGN(dst, r_.u32());
        TRY_ASSIGN(src, r_.u32());
        TRY_ASSIGN(dst_table, table(dst));
        TRY_ASSIGN(src_table, table(src));
        if (dst_table->element != src_table->element) return invalid("type mismatch");
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        TRY(pop(V::I32));
        emit(code, dst, src);
        return {};
      }
      case op::kTableGrow: {
        TRY_ASSIGN(index, r_.u32());
        TRY_ASSIGN(t, table(index));
        // The number of new elements is on top, with their initial value below it.
        TRY(pop(V::I32));
        TRY(pop(t->element));
        push(V::I32);
        emit(code, index);
        return {};
      }
      case op::kTableSize: {
        TRY_ASSIGN(index, r_.u32());
        TRY(table(index));
        push(V::I32);
        emit(code, index);
        return {};
      }
      case op::kTableFill: {
        TRY_ASSIGN(index, r_.u32());
        TRY_ASSIGN(t, table(index));
        // From the top down: count, fill value, start index.
        TRY(pop(V::I32));
        TRY(pop(t->element));
        TRY(pop(V::I32));
        emit(code, index);
        return {};
      }
      default: return malformed(fmt::format("illegal opcode fc {}", sub));
    }
  }

  // Without a declared type the result type has to come from the operands, so references are
  // refused in that form and need the typed one.
  Expected<void> select(bool typed) {
    std::optional<ValType> declared;
    if (typed) {
      TRY_ASSIGN(count, r_.u32());
      if (count != 1) return invalid("invalid result arity");
      TRY_ASSIGN(b, r_.byte());
      TRY_ASSIGN(type, decode_val_type(b));
      declared = type;
    }
    TRY(pop(ValType::I32));
    if (declared) {
      TRY(pop(*declared));
      TRY(pop(*declared));
      push(*declared);
    } else {
      TRY_ASSIGN(t1, pop());
      TRY_ASSIGN(t2, pop());
      const bool ref1 = t1 != kUnknown && is_reference(static_cast<ValType>(t1));
      const bool ref2 = t2 != kUnknown && is_reference(static_cast<ValType>(t2));
      if (ref1 || ref2) return invalid("type mismatch");
      if (t1 != t2 && t1 != kUnknown && t2 != kUnknown) return invalid("type mismatch");
      // One known operand settles the type. If both are kUnknown the result stays kUnknown and
      // fits any later use.
      push(t1 == kUnknown ? t2 : t1);
    }
    emit(op::kSelect);
    return {};
  }

  Expected<void> call() {
    TRY_ASSIGN(index, r_.u32());
    if (index >= m_.func_types.size()) return invalid("unknown function");
    if (m_.func_types[index] >= m_.types.size()) return invalid("unknown type");
    const FuncType& type = m_.func_type(index);
    // Arguments are removed before results are pushed, as both occupy the same slots. Pushing the
    // results also makes max_stack cover a callee that returns more than it takes.
    TRY(pop_all(type.params));
    push_all(type.results);
    emit(op::kCall, index);
    return {};
  }

  Expected<void> call_indirect() {
    TRY_ASSIGN(type_index, r_.u32());
    TRY_ASSIGN(table_index, r_.u32());
    TRY_ASSIGN(t, table(table_index));
    if (t->element != ValType::FuncRef) return invalid("type mismatch");
    if (type_index >= m_.types.size()) return invalid("unknown type");
    const FuncType& type = m_.types[type_index];
    // The index into the table is on top of the arguments.
    TRY(pop(ValType::I32));
    TRY(pop_all(type.params));
    push_all(type.results);
    emit(op::kCallIndirect, type_index, table_index);
    return {};
  }

  // ---- structure ----
  Expected<void> begin_block(uint8_t opcode) {
    TRY_ASSIGN(sig, block_type());
    // The condition is above the block's parameters, so it has to be popped first.
    if (opcode == 0x04) TRY(pop(ValType::I32));
    TRY(pop_all(sig.first));
    Control c;
    c.kind = opcode == 0x02 ? BlockKind::Block : opcode == 0x03 ? BlockKind::Loop : BlockKind::If;
    c.params = std::move(sig.first);
    c.results = std::move(sig.second);
    // Taken after the parameters are popped, so that they count as the block's own operands once
    // pushed again below.
    c.height = static_cast<uint32_t>(vals_.size());
    c.start_pc = pc();
    // The target is unknown until else_() or end() patches it. Block and loop openings emit
    // nothing.
    if (opcode == 0x04) c.else_jump = emit(op::kJumpUnless);
    push_all(c.params);
    ctrls_.push_back(std::move(c));
    return {};
  }

  // Requires that exactly the results remain. Unreachable code may lack some of them, but surplus
  // operands are an error even there. It reads ctrls_.back(), so it must run before the frame is
  // popped or changed.
  Expected<void> finish_frame() {
    Control& c = ctrls_.back();
    TRY(pop_all(c.results));
    if (vals_.size() != c.height) return invalid("type mismatch");
    return {};
  }

  Expected<void> else_() {
    if (ctrls_.back().kind != BlockKind::If) return malformed("else without if");
    TRY(finish_frame());
    Control& c = ctrls_.back();
    // Emitted first so that the true branch skips the else part. If it lands at index 9, the false
    // path is then directed to index 10.
    c.fixups.push_back(emit(op::kJump));
    f_.code[c.else_jump].a = pc();
    c.else_jump = kNoFixup;
    c.kind = BlockKind::Else;
    // The else part is reached through the condition, even if the true branch ended in a return or
    // branch.
    c.unreachable = false;
    push_all(c.params);
    return {};
  }

  Expected<void> end() {
    TRY(finish_frame());
    Control c = std::move(ctrls_.back());
    ctrls_.pop_back();
    // Without an else, a false condition hands the parameters on as the results, so the two type
    // lists must be equal.
    if (c.kind == BlockKind::If && c.params != c.results) return invalid("type mismatch");
    if (c.kind == BlockKind::Function) {
      // Branches to the function's label land on this return, after moving their values to the
      // bottom of the operand area.
      const uint32_t ret = emit(op::kReturn, 0, c.results.size());
      for (uint32_t index : c.fixups) f_.code[index].a = ret;
      return {};
    }
    const uint32_t here = pc();
    for (uint32_t index : c.fixups) f_.code[index].a = here;
    if (c.else_jump != kNoFixup) f_.code[c.else_jump].a = here;
    // The results now belong to the enclosing block. They are pushed with their declared types,
    // even if the block ended unreachable.
    push_all(c.results);
    return {};
  }

  // An unconditional branch out of the function can return at once. A conditional one cannot, as
  // its other path continues, so it is patched to the final return.
  void branch_to(uint16_t op, Control& target) {
    // Values are re-pushed by the caller; measure with them in place.
    if (op == op::kBr && target.kind == BlockKind::Function) {
      emit(op::kReturn, 0, target.results.size());
      return;
    }
    emit_branch(op, target);
  }

  Expected<void> br_table() {
    TRY_ASSIGN(count, r_.u32());
    // Each label takes at least one byte, so a larger count cannot be genuine. Testing it first
    // also bounds the allocation below.
    if (count > r_.remaining()) return malformed("unexpected end");
    // The extra last entry is the default label.
    std::vector<uint32_t> depths(count + 1);
    for (uint32_t i = 0; i <= count; ++i) {
      TRY_ASSIGN(depth, r_.u32());
      depths[i] = depth;
    }
    TRY(pop(ValType::I32));
    TRY_ASSIGN(fallback, label(depths[count]));
    const size_t arity = fallback->label_types().size();
    for (uint32_t depth : depths) {
      TRY_ASSIGN(target, label(depth));
      if (target->label_types().size() != arity) return invalid("type mismatch");
      // Each label must accept the operands on the stack.
      std::vector<uint8_t> popped;
      const auto& types = target->label_types();
      for (size_t i = types.size(); i-- > 0;) {
        TRY_ASSIGN(t, pop(types[i]));
        popped.push_back(t);
      }
      // Restores what was found, not the label's types, so a kUnknown can still match a different
      // type for the next label. popped has the top operand first, so it is walked backwards.
      for (size_t i = popped.size(); i-- > 0;) push(popped[i]);
    }
    // The count leaves out the default, so count + 1 entries follow directly. Nothing may be
    // emitted between them and this instruction.
    emit(op::kBrTable, count);
    // The entries are read in place by kBrTable, so each stays a full kBr.
    for (uint32_t depth : depths) emit_branch(op::kBr, ctrls_[ctrls_.size() - 1 - depth], false);
    TRY(pop_all(fallback->label_types()));
    mark_unreachable();
    return {};
  }

  const Module& m_;
  const std::vector<bool>& declared_refs_;
  Function& f_;
  Reader r_;
  std::vector<ValType> locals_;
  // Operand types, bottom to top, across all open blocks; each block's share starts at its height.
  std::vector<uint8_t> vals_;
  std::vector<Control> ctrls_;
  uint32_t max_height_ = 0;
};

}  // namespace

// function.code should be empty on entry, and a function can be compiled only once, since success
// discards its body.
Expected<void> compile_function(const Module& module, const std::vector<bool>& declared_refs, Function& function) {
  return FunctionCompiler(module, declared_refs, function).run();
}

}  // namespace travik::plugins::wasm
