/*
 * Interprets compiled WebAssembly functions on a stack of untyped 64-bit slots owned by the Store.
 * execute starts a Machine, whose run loop keeps the stack pointers, the current instance and a
 * cached view of its memory in local variables, and pushes a Frame for each nested WebAssembly
 * call instead of recursing. Host functions go through call_host, which turns slots into typed
 * Values and back. Fuel is counted in a local copy, which has to be written back to the Store
 * before a host call and when a run finishes or traps. Operand types and indices are not checked
 * again here, so the code depends on earlier validation.
 */
#include "core/plugins/wasm/executor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/plugins/wasm/float_ops.h"
#include "core/plugins/wasm/store.h"
#include "core/plugins/wasm/trap_messages.h"

namespace travik::plugins::wasm {
namespace {

// WebAssembly memory is little-endian and loads copy raw bytes, so a big-endian host would read 01
// 00 00 00 as 16777216 instead of 1.
static_assert(std::endian::native == std::endian::little, "linear memory is accessed in host byte order");

// These helpers convert between a slot and a typed value. Reading a 32-bit type ignores the upper
// half of the slot; writing one goes through uint32_t and leaves that half zero, so from_i32(-1)
// is 0x00000000FFFFFFFF.
inline uint32_t u32(uint64_t s) { return static_cast<uint32_t>(s); }
inline int32_t s32(uint64_t s) { return static_cast<int32_t>(static_cast<uint32_t>(s)); }
inline int64_t s64(uint64_t s) { return static_cast<int64_t>(s); }
inline float f32(uint64_t s) { return std::bit_cast<float>(static_cast<uint32_t>(s)); }
inline double f64(uint64_t s) { return std::bit_cast<double>(s); }
inline uint64_t bits(float f) { return std::bit_cast<uint32_t>(f); }
inline uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }
inline uint64_t from_i32(int32_t v) { return static_cast<uint32_t>(v); }

// The most pages `memory` may reach: its declared maximum within the store's
// limit.
uint64_t memory_ceiling(const MemoryInstance& memory, const StoreLimits& limits) {
  // Without a declared maximum, 65536 pages of 64 KiB cover the whole 4 GiB that a 32-bit address
  // can reach.
  return std::min<uint64_t>(memory.max_pages.value_or(65536), limits.max_memory_pages);
}

// Grows `memory` by `delta` pages; returns the old size in pages, or -1.
// The capacity at least doubles when it must grow (up to the ceiling), so a
// module growing one page at a time does not copy its memory on every page.
int64_t grow_memory(MemoryInstance& memory, uint64_t delta, const StoreLimits& limits) {
  const uint64_t old_pages = memory.pages();
  const uint64_t new_pages = old_pages + delta;
  const uint64_t ceiling = memory_ceiling(memory, limits);
  if (new_pages > ceiling) return -1;
  if (delta == 0) return static_cast<int64_t>(old_pages);
  const uint64_t new_size = new_pages * MemoryInstance::kPageSize;
  try {
    if (new_size > memory.bytes.capacity()) {
      // With a capacity of 4 pages, growing to 5 reserves 8, or 6 if the ceiling is 6. The result
      // is never below new_size, because new_pages has already been held to the ceiling.
      const uint64_t doubled = std::max<uint64_t>(new_size, 2 * uint64_t{memory.bytes.capacity()});
      memory.bytes.reserve(std::min(doubled, ceiling * MemoryInstance::kPageSize));
    }
    memory.bytes.resize(new_size);
  } catch (const std::bad_alloc&) {
    // A failed allocation is answered like a refused growth, so the module sees -1 instead of the
    // exception leaving the interpreter.
    return -1;
  }
  return static_cast<int64_t>(old_pages);
}

// Adds delta entries that all hold init and returns the old element count, or -1 when the ceiling
// or the allocator refuses. A table without a maximum may reach 2^32 - 1 elements, subject to the
// store's limit.
int64_t grow_table(TableInstance& table, uint64_t delta, uint64_t init, const StoreLimits& limits) {
  const uint64_t old_size = table.refs.size();
  const uint64_t new_size = old_size + delta;
  const uint64_t ceiling = std::min<uint64_t>(table.max.value_or(0xFFFF'FFFFull), limits.max_table_elements);
  if (new_size > ceiling) return -1;
  try {
    table.refs.resize(new_size, init);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int64_t>(old_size);
}

}  // namespace

// The interpreter state of one call into WebAssembly.
class Machine {
 public:
  explicit Machine(Store& store) : store_(store), limits_(store.limits()), frames_(store.frames()) {}

  Expected<void> run(FunctionInstance& entry, uint64_t* stack);

 private:
  Store& store_;
  const StoreLimits& limits_;
  // Belongs to the Store and is shared by nested runs, so each run has to leave it at the depth it
  // found.
  std::vector<Frame>& frames_;
};

// Expects the arguments in the first slots of stack and leaves the results there, starting at the
// same slot. The entry must be a WebAssembly function, since enter dereferences its code; host
// functions are handled only as callees.
Expected<void> Machine::run(FunctionInstance& entry, uint64_t* stack) {
  const size_t entry_depth = frames_.size();
  uint64_t* const stack_end = store_.stack_base() + store_.stack_slots();
  // The local count is signed so that going below zero can be detected; larger amounts in the
  // Store are cut to the int64_t maximum.
  int64_t fuel = static_cast<int64_t>(std::min<uint64_t>(store_.fuel(), std::numeric_limits<int64_t>::max()));
  // UINT64_MAX stands for no metering. The count still goes down in that case, but no test acts on
  // it and UINT64_MAX is written back.
  const bool metered = store_.fuel() != UINT64_MAX;

  Instance* inst = entry.instance;
  uint8_t* mem = nullptr;
  uint64_t mem_size = 0;
  // The cached pointer and size go stale whenever the instance changes or its memory is resized,
  // so this runs after calls, returns, memory.grow and host functions. Without a memory the size
  // is 0 and any load or store fails its bounds check.
  auto reload_memory = [&] {
    if (!inst->memories.empty()) {
      mem = inst->memories[0]->bytes.data();
      mem_size = inst->memories[0]->bytes.size();
    } else {
      mem = nullptr;
      mem_size = 0;
    }
  };

  const char* trap_message = nullptr;
  FunctionInstance* callee = &entry;
  // fp marks the first local of the current frame, and sp points one past the top operand, so
  // sp[-1] is the top.
  uint64_t* fp = stack;
  uint64_t* sp = stack + entry.param_count;
  const Instr* pc = nullptr;

  // Enters `callee` with its arguments on top of the stack. Zeroing the
  // declared locals costs one unit each.
  auto enter = [&]() -> bool {
    const Function& fn = *callee->code;
    // The arguments become the callee's first locals without being copied. If the caller pushed 3
    // and 4 for two parameters, new_fp points at the 3, which is now local 0.
    uint64_t* new_fp = sp - callee->param_count;
    // max_stack is measured from new_fp, so this one test covers the whole activation and pushes
    // need no check of their own. With max_call_depth 3, the entry and two nested calls fit, and
    // the next call fails.
    if (frames_.size() - entry_depth >= limits_.max_call_depth || new_fp + fn.max_stack > stack_end) {
      trap_message = trap::kCallStackExhausted;
      return false;
    }
    // frame_size counts parameters and declared locals together: a size of 5 with 2 parameters
    // charges 3 units and zeroes slots 2 to 4.
    const int64_t declared_locals = fn.frame_size - callee->param_count;
    if (metered && fuel < declared_locals) {
      trap_message = trap::kFuelExhausted;
      fuel = 0;
      return false;
    }
    fuel -= declared_locals;
    // Declared locals must start at zero, and these slots may still hold operands of earlier
    // calls.
    std::fill(new_fp + callee->param_count, new_fp + fn.frame_size, uint64_t{0});
    fp = new_fp;
    sp = fp + fn.frame_size;
    inst = callee->instance;
    reload_memory();
    pc = fn.code.data();
    return true;
  };

  // The entry frame has no caller to return to.
  if (!enter()) {
    // No frame has been pushed yet, so there is nothing to unwind and the trapped path is not
    // needed.
    store_.set_fuel(metered ? static_cast<uint64_t>(std::max<int64_t>(fuel, 0)) : UINT64_MAX);
    return wasm_error(ErrorKind::Trap, trap_message);
  }

// Usable only in the body of run: a goto cannot leave a lambda, which is why enter stores the
// message and returns false instead.
#define TRAP(message)         \
  do {                        \
    trap_message = (message); \
    goto trapped;             \
  } while (0)

// Work beyond the instruction itself is paid before it is done: bulk
// operations one unit per byte or element, memory.grow one per byte added,
// branches one per carried value after the first.
#define CHARGE(units)                                    \
  do {                                                   \
    if (metered && fuel < static_cast<int64_t>(units)) { \
      fuel = 0;                                          \
      TRAP(trap::kFuelExhausted);                        \
    }                                                    \
    fuel -= static_cast<int64_t>(units);                 \
  } while (0)

// The guard also keeps an arity of 0 away from the subtraction, which would wrap to 4294967295
// units. An arity of 3 costs 2 extra units.
#define CHARGE_CARRIED(arity) \
  if ((arity) > 1) CHARGE((arity)-1)

// The sum is formed in 64 bits. An address and an offset of 0xFFFFFFFF each give 0x1FFFFFFFE,
// which fails the test instead of wrapping to a low address.
#define MEM_CHECK(ea, size) \
  if ((ea) + (size) > mem_size) TRAP(trap::kMemoryOutOfBounds)

// Replaces the address on top of the stack with the loaded value; memcpy allows any alignment. T
// and convert decide the widening: a byte 0xFF becomes 255 through uint8_t, 0xFFFFFFFF through
// int8_t and from_i32, and 64 one bits through int8_t and int64_t.
#define LOAD(opcode, T, convert)                       \
  case opcode: {                                       \
    const uint64_t ea = uint64_t{u32(sp[-1])} + ins.a; \
    MEM_CHECK(ea, sizeof(T));                          \
    T v;                                               \
    std::memcpy(&v, mem + ea, sizeof(T));              \
    sp[-1] = (convert);                                \
    break;                                             \
  }

// The value lies on top with the address below it. The cast to T keeps the low bits, so a byte
// store of 0x1234 writes 0x34. The check precedes the copy, so a store that traps writes nothing.
#define STORE(opcode, T)                               \
  case opcode: {                                       \
    const T v = static_cast<T>(sp[-1]);                \
    const uint64_t ea = uint64_t{u32(sp[-2])} + ins.a; \
    MEM_CHECK(ea, sizeof(T));                          \
    std::memcpy(mem + ea, &v, sizeof(T));              \
    sp -= 2;                                           \
    break;                                             \
  }

#define I32_UNARY(opcode, expr)     \
  case opcode: {                    \
    const uint32_t a = u32(sp[-1]); \
    sp[-1] = uint32_t(expr);        \
    break;                          \
  }
// b is the operand pushed last, so a - b after pushing 5 and 3 gives 2. Operands are unsigned,
// which makes arithmetic wrap as WebAssembly requires; signed operations cast inside expr.
#define I32_BINARY(opcode, expr)    \
  case opcode: {                    \
    const uint32_t b = u32(sp[-1]); \
    const uint32_t a = u32(sp[-2]); \
    --sp;                           \
    sp[-1] = uint32_t(expr);        \
    break;                          \
  }
#define I64_UNARY(opcode, expr) \
  case opcode: {                \
    const uint64_t a = sp[-1];  \
    sp[-1] = uint64_t(expr);    \
    break;                      \
  }
#define I64_BINARY(opcode, expr) \
  case opcode: {                 \
    const uint64_t b = sp[-1];   \
    const uint64_t a = sp[-2];   \
    --sp;                        \
    sp[-1] = uint64_t(expr);     \
    break;                       \
  }
#define I64_COMPARE(opcode, expr) \
  case opcode: {                  \
    const uint64_t b = sp[-1];    \
    const uint64_t a = sp[-2];    \
    --sp;                         \
    sp[-1] = (expr) ? 1 : 0;      \
    break;                        \
  }
// Floats live in slots as bit patterns. The cast of expr brings the result back to single
// precision before its bits are stored, with the upper half of the slot zero.
#define F32_UNARY(opcode, expr)  \
  case opcode: {                 \
    const float a = f32(sp[-1]); \
    sp[-1] = bits(float(expr));  \
    break;                       \
  }
#define F32_BINARY(opcode, expr) \
  case opcode: {                 \
    const float b = f32(sp[-1]); \
    const float a = f32(sp[-2]); \
    --sp;                        \
    sp[-1] = bits(float(expr));  \
    break;                       \
  }
// The C++ operators already give the required answers for NaN: every comparison is false except
// !=, which is true.
#define F32_COMPARE(opcode, expr) \
  case opcode: {                  \
    const float b = f32(sp[-1]);  \
    const float a = f32(sp[-2]);  \
    --sp;                         \
    sp[-1] = (expr) ? 1 : 0;      \
    break;                        \
  }
#define F64_UNARY(opcode, expr)   \
  case opcode: {                  \
    const double a = f64(sp[-1]); \
    sp[-1] = bits(double(expr));  \
    break;                        \
  }
#define F64_BINARY(opcode, expr)  \
  case opcode: {                  \
    const double b = f64(sp[-1]); \
    const double a = f64(sp[-2]); \
    --sp;                         \
    sp[-1] = bits(double(expr));  \
    break;                        \
  }
#define F64_COMPARE(opcode, expr) \
  case opcode: {                  \
    const double b = f64(sp[-1]); \
    const double a = f64(sp[-2]); \
    --sp;                         \
    sp[-1] = (expr) ? 1 : 0;      \
    break;                        \
  }
// Widening a float to double is exact, so one checker serves both source types. NaN and results
// out of range trap with different messages. 32-bit results pass through uint32_t: -1.9 to int32_t
// gives -1, stored as 0x00000000FFFFFFFF.
#define TRUNC(opcode, I, getter)                                       \
  case opcode: {                                                       \
    I out{};                                                           \
    switch (fops::trunc_checked<I>(double(getter(sp[-1])), out)) {     \
      case fops::TruncError::NaN: TRAP(trap::kInvalidConversion);      \
      case fops::TruncError::Overflow: TRAP(trap::kIntegerOverflow);   \
      case fops::TruncError::None: break;                              \
    }                                                                  \
    sp[-1] = sizeof(I) == 4 ? uint64_t{uint32_t(out)} : uint64_t(out); \
    break;                                                             \
  }
// Differs from TRUNC in that no input traps; the helper supplies a value even for NaN and numbers
// out of range.
#define TRUNC_SAT(opcode, I, getter)                                   \
  case opcode: {                                                       \
    const I out = fops::trunc_saturating<I>(double(getter(sp[-1])));   \
    sp[-1] = sizeof(I) == 4 ? uint64_t{uint32_t(out)} : uint64_t(out); \
    break;                                                             \
  }

  for (;;) {
    // Each instruction costs one unit, paid before it runs. With one unit left an instruction
    // still executes, and the next one brings the count to -1 and traps.
    if (--fuel < 0 && metered) TRAP(trap::kFuelExhausted);
    // pc already points at the following instruction while a case runs. Branch offsets are
    // therefore taken from ins itself, and the pc saved by a call is the place to resume.
    const Instr& ins = *pc++;
    switch (ins.op) {
      case op::kUnreachable: TRAP(trap::kUnreachable);
      case op::kNop: break;

      // ---- lowered control flow ----
      case op::kJump: pc = &ins + static_cast<int32_t>(ins.a); break;
      // Plain jumps consume their condition but leave the rest of the stack alone, unlike kBr,
      // which also moves values.
      case op::kJumpIf:
        if (u32(*--sp) != 0) pc = &ins + static_cast<int32_t>(ins.a);
        break;
      case op::kJumpUnless:
        if (u32(*--sp) == 0) pc = &ins + static_cast<int32_t>(ins.a);
        break;
      case op::kBrIf:
        // When the branch is not taken, the operands stay where they are; otherwise kBr handles
        // it, using the same a and b fields.
        if (u32(*--sp) == 0) break;
        [[fallthrough]];
      case op::kBr: {
        // b packs two numbers: the count of carried values in the low half and the target height,
        // in slots from fp, in the high half. For b = 0x0000000500000001, one value moves to fp[5]
        // and sp becomes fp + 6.
        const uint32_t arity = static_cast<uint32_t>(ins.b);
        CHARGE_CARRIED(arity);
        uint64_t* dest = fp + (ins.b >> 32);
        // The source and destination overlap when fewer slots are dropped than carried, so memcpy
        // would not do.
        std::memmove(dest, sp - arity, arity * sizeof(uint64_t));
        sp = dest + arity;
        pc = &ins + static_cast<int32_t>(ins.a);
        break;
      }
      case op::kBrTable: {
        // The branch entries follow this instruction directly, and a is the index of the last one,
        // the default. With a = 3, an operand of 7 selects entry 3.
        const uint32_t index = std::min(u32(*--sp), ins.a);
        const Instr& entry_br = pc[index];
        const uint32_t arity = static_cast<uint32_t>(entry_br.b);
        CHARGE_CARRIED(arity);
        uint64_t* dest = fp + (entry_br.b >> 32);
        std::memmove(dest, sp - arity, arity * sizeof(uint64_t));
        sp = dest + arity;
        // The offset counts from the chosen entry, not from kBrTable.
        pc = &entry_br + static_cast<int32_t>(entry_br.a);
        break;
      }
      case op::kReturn: {
        const uint32_t arity = static_cast<uint32_t>(ins.b);
        CHARGE_CARRIED(arity);
        // fp is where the caller had pushed the arguments, so the results take their place and the
        // caller finds them on top of its own operands.
        std::memmove(fp, sp - arity, arity * sizeof(uint64_t));
        sp = fp + arity;
        // No frame of this run is left, so this was the entry function and its results now start
        // at stack.
        if (frames_.size() == entry_depth) goto finished;
        // This refers to an element inside frames_, so its fields have to be read before pop_back
        // destroys it.
        const Frame& caller = frames_.back();
        pc = caller.pc;
        fp = caller.fp;
        inst = caller.instance;
        frames_.pop_back();
        // The caller may belong to another instance, and the callee may have grown the memory both
        // of them use.
        reload_memory();
        break;
      }
      case op::kCall: callee = inst->functions[ins.a]; goto call_function;
      case op::kCallIndirect: {
        const uint32_t index = u32(*--sp);
        const TableInstance& table = *inst->tables[static_cast<uint32_t>(ins.b)];
        // The three tests must run in this order: the index before the lookup, and null before the
        // type is read through callee.
        if (index >= table.refs.size()) TRAP(trap::kUndefinedElement);
        callee = function_of(table.refs[index]);
        if (callee == nullptr) TRAP(trap::kUninitializedElement);
        // Compares the types themselves rather than their indices, because the callee may come
        // from another module with its own numbering.
        if (*callee->type != inst->module->types[ins.a]) TRAP(trap::kIndirectCallMismatch);
        goto call_function;
      }

      // ---- parametric and variables ----
      case op::kDrop: --sp; break;
      case op::kSelect: {
        const uint32_t condition = u32(sp[-1]);
        sp -= 2;
        // After the pop, sp[-1] is the first value and sp[0] still holds the second. With 10, 20
        // and condition 0 on the stack, 20 is copied down; any other condition leaves 10.
        if (condition == 0) sp[-1] = sp[0];
        break;
      }
      case op::kLocalGet: *sp++ = fp[ins.a]; break;
      case op::kLocalSet: fp[ins.a] = *--sp; break;
      case op::kLocalTee: fp[ins.a] = sp[-1]; break;
      // Globals are reached through pointers, so a write through one instance is seen by others
      // that hold the same global.
      case op::kGlobalGet: *sp++ = inst->globals[ins.a]->bits; break;
      case op::kGlobalSet: inst->globals[ins.a]->bits = *--sp; break;
      case op::kTableGet: {
        const TableInstance& table = *inst->tables[ins.a];
        const uint32_t index = u32(sp[-1]);
        if (index >= table.refs.size()) TRAP(trap::kTableOutOfBounds);
        sp[-1] = table.refs[index];
        break;
      }
      case op::kTableSet: {
        TableInstance& table = *inst->tables[ins.a];
        // The index was pushed before the reference, so it lies one slot deeper.
        const uint32_t index = u32(sp[-2]);
        if (index >= table.refs.size()) TRAP(trap::kTableOutOfBounds);
        table.refs[index] = sp[-1];
        sp -= 2;
        break;
      }

        // ---- memory ----
        LOAD(0x28, uint32_t, uint64_t{v})
        LOAD(0x29, uint64_t, v)
        LOAD(0x2A, uint32_t, uint64_t{v})
        LOAD(0x2B, uint64_t, v)
        LOAD(0x2C, int8_t, from_i32(v))
        LOAD(0x2D, uint8_t, uint64_t{v})
        LOAD(0x2E, int16_t, from_i32(v))
        LOAD(0x2F, uint16_t, uint64_t{v})
        LOAD(0x30, int8_t, static_cast<uint64_t>(int64_t{v}))
        LOAD(0x31, uint8_t, uint64_t{v})
        LOAD(0x32, int16_t, static_cast<uint64_t>(int64_t{v}))
        LOAD(0x33, uint16_t, uint64_t{v})
        LOAD(0x34, int32_t, static_cast<uint64_t>(int64_t{v}))
        LOAD(0x35, uint32_t, uint64_t{v})
        STORE(0x36, uint32_t)
        STORE(0x37, uint64_t)
        STORE(0x38, uint32_t)
        STORE(0x39, uint64_t)
        STORE(0x3A, uint8_t)
        STORE(0x3B, uint16_t)
        STORE(0x3C, uint8_t)
        STORE(0x3D, uint16_t)
        STORE(0x3E, uint32_t)
      case op::kMemorySize: *sp++ = mem_size / MemoryInstance::kPageSize; break;
      case op::kMemoryGrow: {
        MemoryInstance& memory = *inst->memories[0];
        const uint64_t delta = u32(sp[-1]);
        // Fuel is taken only for a growth the ceiling allows; a refused request costs just the
        // instruction. Two pages of 64 KiB cost 131072 units, paid before any memory is allocated.
        if (memory.pages() + delta <= memory_ceiling(memory, limits_)) CHARGE(delta * MemoryInstance::kPageSize);
        const int64_t old = grow_memory(memory, delta, limits_);
        // The store's limits decide whether a failed growth ends the run or is reported to the
        // module as -1.
        if (old < 0 && limits_.trap_on_failed_grow) TRAP(trap::kMemoryGrowDenied);
        sp[-1] = from_i32(static_cast<int32_t>(old));
        // Growing may move the bytes to a new allocation, which would leave mem dangling.
        reload_memory();
        break;
      }

      // ---- constants and references ----
      case op::kI64Const: *sp++ = ins.b; break;
      // Works for both reference types, as null is zero bits in either.
      case op::kRefIsNull: sp[-1] = sp[-1] == 0 ? 1 : 0; break;
      case op::kRefFunc:
        *sp++ = ref_of(inst->functions[ins.a]);
        break;

        // ---- i32 ----
        I32_UNARY(0x45, a == 0)
        I32_BINARY(0x46, a == b)
        I32_BINARY(0x47, a != b)
        I32_BINARY(0x48, int32_t(a) < int32_t(b))
        I32_BINARY(0x49, a < b)
        I32_BINARY(0x4A, int32_t(a) > int32_t(b))
        I32_BINARY(0x4B, a > b)
        I32_BINARY(0x4C, int32_t(a) <= int32_t(b))
        I32_BINARY(0x4D, a <= b)
        I32_BINARY(0x4E, int32_t(a) >= int32_t(b))
        I32_BINARY(0x4F, a >= b)
      // ---- i64 comparisons ----
      case 0x50:
        // Looks at all 64 bits; I32_UNARY would ignore the upper half and call 0x100000000 zero.
        sp[-1] = sp[-1] == 0 ? 1 : 0;
        break;
        I64_COMPARE(0x51, a == b)
        I64_COMPARE(0x52, a != b)
        I64_COMPARE(0x53, int64_t(a) < int64_t(b))
        I64_COMPARE(0x54, a < b)
        I64_COMPARE(0x55, int64_t(a) > int64_t(b))
        I64_COMPARE(0x56, a > b)
        I64_COMPARE(0x57, int64_t(a) <= int64_t(b))
        I64_COMPARE(0x58, a <= b)
        I64_COMPARE(0x59, int64_t(a) >= int64_t(b))
        I64_COMPARE(0x5A, a >= b)
        // ---- float comparisons ----
        F32_COMPARE(0x5B, a == b)
        F32_COMPARE(0x5C, a != b)
        F32_COMPARE(0x5D, a < b)
        F32_COMPARE(0x5E, a > b)
        F32_COMPARE(0x5F, a <= b)
        F32_COMPARE(0x60, a >= b)
        F64_COMPARE(0x61, a == b)
        F64_COMPARE(0x62, a != b)
        F64_COMPARE(0x63, a < b)
        F64_COMPARE(0x64, a > b)
        F64_COMPARE(0x65, a <= b)
        F64_COMPARE(0x66, a >= b)
        // ---- i32 arithmetic ----
        I32_UNARY(0x67, std::countl_zero(a))
        I32_UNARY(0x68, std::countr_zero(a))
        I32_UNARY(0x69, std::popcount(a))
        I32_BINARY(0x6A, a + b)
        I32_BINARY(0x6B, a - b)
        I32_BINARY(0x6C, a * b)
      case 0x6D: {
        const int32_t b = s32(sp[-1]);
        const int32_t a = s32(sp[-2]);
        if (b == 0) TRAP(trap::kDivideByZero);
        // The quotient 2147483648 does not fit into int32_t. WebAssembly requires a trap here, and
        // the division would be undefined in C++.
        if (a == std::numeric_limits<int32_t>::min() && b == -1) TRAP(trap::kIntegerOverflow);
        --sp;
        sp[-1] = from_i32(a / b);
        break;
      }
      case 0x6E: {
        const uint32_t b = u32(sp[-1]);
        const uint32_t a = u32(sp[-2]);
        if (b == 0) TRAP(trap::kDivideByZero);
        --sp;
        sp[-1] = a / b;
        break;
      }
      case 0x6F: {
        const int32_t b = s32(sp[-1]);
        const int32_t a = s32(sp[-2]);
        if (b == 0) TRAP(trap::kDivideByZero);
        --sp;
        // The lowest integer modulo -1 is 0 in WebAssembly but undefined in C++, so the division
        // is skipped for -1. Otherwise the sign follows the dividend: -7 % 2 gives -1.
        sp[-1] = b == -1 ? 0 : from_i32(a % b);
        break;
      }
      case 0x70: {
        const uint32_t b = u32(sp[-1]);
        const uint32_t a = u32(sp[-2]);
        if (b == 0) TRAP(trap::kDivideByZero);
        --sp;
        sp[-1] = a % b;
        break;
      }
        // Shift and rotate counts are taken modulo 32, so a shift by 33 moves one bit; in C++ a
        // shift by 32 or more is undefined. The right shift on int32_t copies the sign bit, the
        // unsigned one brings in zeros.
        I32_BINARY(0x71, a & b)
        I32_BINARY(0x72, a | b)
        I32_BINARY(0x73, a ^ b)
        I32_BINARY(0x74, a << (b & 31))
        I32_BINARY(0x75, int32_t(a) >> (b & 31))
        I32_BINARY(0x76, a >> (b & 31))
        I32_BINARY(0x77, std::rotl(a, int(b & 31)))
        I32_BINARY(0x78, std::rotr(a, int(b & 31)))
        // ---- i64 arithmetic ----
        I64_UNARY(0x79, std::countl_zero(a))
        I64_UNARY(0x7A, std::countr_zero(a))
        I64_UNARY(0x7B, std::popcount(a))
        I64_BINARY(0x7C, a + b)
        I64_BINARY(0x7D, a - b)
        I64_BINARY(0x7E, a * b)
      case 0x7F: {
        const int64_t b = s64(sp[-1]);
        const int64_t a = s64(sp[-2]);
        if (b == 0) TRAP(trap::kDivideByZero);
        // As for i32, 2^63 has no int64_t representation, so this one quotient traps.
        if (a == std::numeric_limits<int64_t>::min() && b == -1) TRAP(trap::kIntegerOverflow);
        --sp;
        sp[-1] = static_cast<uint64_t>(a / b);
        break;
      }
      case 0x80: {
        const uint64_t b = sp[-1];
        const uint64_t a = sp[-2];
        if (b == 0) TRAP(trap::kDivideByZero);
        --sp;
        sp[-1] = a / b;
        break;
      }
      case 0x81: {
        const int64_t b = s64(sp[-1]);
        const int64_t a = s64(sp[-2]);
        if (b == 0) TRAP(trap::kDivideByZero);
        --sp;
        // Skips the division for -1 for the same reason as the i32 remainder.
        sp[-1] = b == -1 ? 0 : static_cast<uint64_t>(a % b);
        break;
      }
      case 0x82: {
        const uint64_t b = sp[-1];
        const uint64_t a = sp[-2];
        if (b == 0) TRAP(trap::kDivideByZero);
        --sp;
        sp[-1] = a % b;
        break;
      }
        // The 64-bit forms mask the count with 63, so a shift by 65 moves one bit.
        I64_BINARY(0x83, a & b)
        I64_BINARY(0x84, a | b)
        I64_BINARY(0x85, a ^ b)
        I64_BINARY(0x86, a << (b & 63))
        I64_BINARY(0x87, int64_t(a) >> (b & 63))
        I64_BINARY(0x88, a >> (b & 63))
        I64_BINARY(0x89, std::rotl(a, int(b & 63)))
        I64_BINARY(0x8A, std::rotr(a, int(b & 63)))
      // ---- f32 arithmetic ----
      case 0x8B: sp[-1] = u32(sp[-1]) & ~fops::kSign32; break;
      case 0x8C:
        // Negation flips just the sign bit, which gives -0.0 for 0.0 and keeps a NaN's payload.
        sp[-1] = u32(sp[-1]) ^ fops::kSign32;
        break;
        F32_UNARY(0x8D, fops::ceil(a))
        F32_UNARY(0x8E, fops::floor(a))
        F32_UNARY(0x8F, fops::trunc(a))
        F32_UNARY(0x90, fops::nearest(a))
        F32_UNARY(0x91, std::sqrt(a))
        F32_BINARY(0x92, a + b)
        F32_BINARY(0x93, a - b)
        F32_BINARY(0x94, a * b)
        F32_BINARY(0x95, a / b)
        F32_BINARY(0x96, fops::min(a, b))
        F32_BINARY(0x97, fops::max(a, b))
      case 0x98: {
        const uint32_t b = u32(sp[-1]);
        const uint32_t a = u32(sp[-2]);
        --sp;
        // Takes the magnitude from the first operand and the sign from the second: 1.5 and -2.0
        // give -1.5. Working on bits makes this hold for NaN and zero as well.
        sp[-1] = (a & ~fops::kSign32) | (b & fops::kSign32);
        break;
      }
      // ---- f64 arithmetic ----
      case 0x99: sp[-1] &= ~fops::kSign64; break;
      case 0x9A:
        sp[-1] ^= fops::kSign64;
        break;
        F64_UNARY(0x9B, fops::ceil(a))
        F64_UNARY(0x9C, fops::floor(a))
        F64_UNARY(0x9D, fops::trunc(a))
        F64_UNARY(0x9E, fops::nearest(a))
        F64_UNARY(0x9F, std::sqrt(a))
        F64_BINARY(0xA0, a + b)
        F64_BINARY(0xA1, a - b)
        F64_BINARY(0xA2, a * b)
        F64_BINARY(0xA3, a / b)
        F64_BINARY(0xA4, fops::min(a, b))
        F64_BINARY(0xA5, fops::max(a, b))
      case 0xA6: {
        const uint64_t b = sp[-1];
        const uint64_t a = sp[-2];
        --sp;
        sp[-1] = (a & ~fops::kSign64) | (b & fops::kSign64);
        break;
      }
      // ---- conversions ----
      case 0xA7:
        // Wrapping to i32 drops the upper half, so 0x100000005 becomes 5.
        sp[-1] = u32(sp[-1]);
        break;
        TRUNC(0xA8, int32_t, f32)
        TRUNC(0xA9, uint32_t, f32)
        TRUNC(0xAA, int32_t, f64)
        TRUNC(0xAB, uint32_t, f64)
      case 0xAC: sp[-1] = static_cast<uint64_t>(int64_t{s32(sp[-1])}); break;
      case 0xAD:
        sp[-1] = u32(sp[-1]);
        break;
        TRUNC(0xAE, int64_t, f32)
        TRUNC(0xAF, uint64_t, f32)
        TRUNC(0xB0, int64_t, f64)
        TRUNC(0xB1, uint64_t, f64)
      case 0xB2: sp[-1] = bits(static_cast<float>(s32(sp[-1]))); break;
      case 0xB3: sp[-1] = bits(static_cast<float>(u32(sp[-1]))); break;
      // Goes straight from the 64-bit integer to float, since a detour through double could round
      // twice and end on a different value.
      case 0xB4: sp[-1] = bits(static_cast<float>(s64(sp[-1]))); break;
      case 0xB5: sp[-1] = bits(static_cast<float>(sp[-1])); break;
      case 0xB6: sp[-1] = bits(static_cast<float>(f64(sp[-1]))); break;
      case 0xB7: sp[-1] = bits(static_cast<double>(s32(sp[-1]))); break;
      case 0xB8: sp[-1] = bits(static_cast<double>(u32(sp[-1]))); break;
      case 0xB9: sp[-1] = bits(static_cast<double>(s64(sp[-1]))); break;
      case 0xBA: sp[-1] = bits(static_cast<double>(sp[-1])); break;
      case 0xBB: sp[-1] = bits(static_cast<double>(f32(sp[-1]))); break;
      case 0xBC:  // reinterpretations move the bits unchanged
      case 0xBD:
      case 0xBE:
      case 0xBF: break;
      // Sign-extends the low byte within 32 bits: 0x80 becomes 0xFFFFFF80, with the upper half of
      // the slot zero.
      case 0xC0: sp[-1] = from_i32(static_cast<int8_t>(sp[-1])); break;
      case 0xC1: sp[-1] = from_i32(static_cast<int16_t>(sp[-1])); break;
      case 0xC2: sp[-1] = static_cast<uint64_t>(int64_t{static_cast<int8_t>(sp[-1])}); break;
      case 0xC3: sp[-1] = static_cast<uint64_t>(int64_t{static_cast<int16_t>(sp[-1])}); break;
      case 0xC4:
        sp[-1] = static_cast<uint64_t>(int64_t{static_cast<int32_t>(sp[-1])});
        break;
        TRUNC_SAT(op::kPrefixFC + 0, int32_t, f32)
        TRUNC_SAT(op::kPrefixFC + 1, uint32_t, f32)
        TRUNC_SAT(op::kPrefixFC + 2, int32_t, f64)
        TRUNC_SAT(op::kPrefixFC + 3, uint32_t, f64)
        TRUNC_SAT(op::kPrefixFC + 4, int64_t, f32)
        TRUNC_SAT(op::kPrefixFC + 5, uint64_t, f32)
        TRUNC_SAT(op::kPrefixFC + 6, int64_t, f64)
        TRUNC_SAT(op::kPrefixFC + 7, uint64_t, f64)

      // ---- bulk memory and tables ----
      case op::kPrefixFC + op::kMemoryInit: {
        // The operands were pushed as destination, source, count. Holding them in 64 bits keeps
        // the sums in the bounds check from wrapping.
        const uint64_t n = u32(sp[-1]), src = u32(sp[-2]), dst = u32(sp[-3]);
        sp -= 3;
        const std::vector<uint8_t>& data = inst->module->data[ins.a].bytes;
        // A dropped segment counts as empty, so only a copy of zero bytes from offset 0 still
        // passes the source check.
        const uint64_t available = inst->data_dropped[ins.a] ? 0 : data.size();
        // Bounds are tested before fuel is taken and before any byte is written, so a trap leaves
        // no partial copy. They apply to a count of 0 too: a destination past the end still traps.
        if (src + n > available || dst + n > mem_size) TRAP(trap::kMemoryOutOfBounds);
        CHARGE(n);
        // With an empty memory mem may be null, and memcpy must not be given a null pointer even
        // for zero bytes.
        if (n > 0) std::memcpy(mem + dst, data.data() + src, n);
        break;
      }
      // Just this instance's flag changes; the bytes belong to the Module, which other instances
      // may share.
      case op::kPrefixFC + op::kDataDrop: inst->data_dropped[ins.a] = true; break;
      case op::kPrefixFC + op::kMemoryCopy: {
        const uint64_t n = u32(sp[-1]), src = u32(sp[-2]), dst = u32(sp[-3]);
        sp -= 3;
        if (src + n > mem_size || dst + n > mem_size) TRAP(trap::kMemoryOutOfBounds);
        CHARGE(n);
        // Source and destination may overlap within the one memory, hence memmove.
        if (n > 0) std::memmove(mem + dst, mem + src, n);
        break;
      }
      case op::kPrefixFC + op::kMemoryFill: {
        const uint64_t n = u32(sp[-1]), dst = u32(sp[-3]);
        // The fill value is the middle operand and only its low byte counts, so 0x1FF fills with
        // 0xFF.
        const uint8_t value = static_cast<uint8_t>(sp[-2]);
        sp -= 3;
        if (dst + n > mem_size) TRAP(trap::kMemoryOutOfBounds);
        CHARGE(n);
        if (n > 0) std::memset(mem + dst, value, n);
        break;
      }
      case op::kPrefixFC + op::kTableInit: {
        const uint64_t n = u32(sp[-1]), src = u32(sp[-2]), dst = u32(sp[-3]);
        sp -= 3;
        const std::vector<uint64_t>& refs = inst->element_refs[ins.a];
        TableInstance& table = *inst->tables[static_cast<uint32_t>(ins.b)];
        if (src + n > refs.size() || dst + n > table.refs.size()) TRAP(trap::kTableOutOfBounds);
        CHARGE(n);
        std::copy_n(refs.begin() + static_cast<ptrdiff_t>(src), n, table.refs.begin() + static_cast<ptrdiff_t>(dst));
        break;
      }
      case op::kPrefixFC + op::kElemDrop:
        // The references are held per instance and can really be released. The list then has size
        // 0, so a later table.init fails unless source and count are both 0.
        inst->element_refs[ins.a].clear();
        inst->element_refs[ins.a].shrink_to_fit();
        break;
      case op::kPrefixFC + op::kTableCopy: {
        const uint64_t n = u32(sp[-1]), src = u32(sp[-2]), dst = u32(sp[-3]);
        sp -= 3;
        // a names the destination table and b the source. They may be the same table, so the move
        // has to cope with overlap.
        TableInstance& to = *inst->tables[ins.a];
        const TableInstance& from = *inst->tables[static_cast<uint32_t>(ins.b)];
        if (src + n > from.refs.size() || dst + n > to.refs.size()) TRAP(trap::kTableOutOfBounds);
        CHARGE(n);
        if (n > 0) std::memmove(to.refs.data() + dst, from.refs.data() + src, n * sizeof(uint64_t));
        break;
      }
      case op::kPrefixFC + op::kTableGrow: {
        TableInstance& table = *inst->tables[ins.a];
        const uint64_t n = u32(sp[-1]);
        const uint64_t init = sp[-2];
        --sp;
        // Charged before the attempt, so a refused growth costs its n units as well, unlike
        // memory.grow.
        CHARGE(n);
        const int64_t old = grow_table(table, n, init, limits_);
        if (old < 0 && limits_.trap_on_failed_grow) TRAP(trap::kTableGrowDenied);
        // After the pop this overwrites the initial value's slot with the old size, or with
        // 0xFFFFFFFF for a failed growth.
        sp[-1] = from_i32(static_cast<int32_t>(old));
        break;
      }
      case op::kPrefixFC + op::kTableSize: *sp++ = inst->tables[ins.a]->refs.size(); break;
      case op::kPrefixFC + op::kTableFill: {
        TableInstance& table = *inst->tables[ins.a];
        const uint64_t n = u32(sp[-1]), dst = u32(sp[-3]);
        const uint64_t value = sp[-2];
        sp -= 3;
        if (dst + n > table.refs.size()) TRAP(trap::kTableOutOfBounds);
        CHARGE(n);
        std::fill_n(table.refs.begin() + static_cast<ptrdiff_t>(dst), n, value);
        break;
      }
      default: TRAP("invalid instruction");
    }
    // Keeps ordinary instructions out of the call code below, which is entered only by goto.
    continue;

  call_function:
    if (callee->code != nullptr) {
      // The caller's state has to be saved first, as enter overwrites pc, fp and inst. If enter
      // fails, trapped removes this frame again.
      frames_.push_back(Frame{pc, fp, inst});
      if (!enter()) goto trapped;
    } else {
      uint64_t* args = sp - callee->param_count;
      // The host function may use the Store, including its fuel, so the Store must hold the
      // current amount before the call.
      store_.set_fuel(metered ? static_cast<uint64_t>(std::max<int64_t>(fuel, 0)) : UINT64_MAX);
      auto result = call_host(store_, inst, *callee, args);
      if (!result) {
        // The host's error is passed on unchanged after this run's frames are dropped. The local
        // fuel count is not written back, because the Store already has the newer figure.
        frames_.resize(entry_depth);
        return std::unexpected(result.error());
      }
      // Picks up whatever the host, or WebAssembly code it ran on this Store, has spent or added.
      if (metered) fuel = static_cast<int64_t>(std::min<uint64_t>(store_.fuel(), std::numeric_limits<int64_t>::max()));
      // call_host wrote the results over the arguments, so the stack now ends after the last
      // result.
      sp = args + callee->result_count;
      reload_memory();  // the host may have resized a memory it holds
    }
  }

finished:
  store_.set_fuel(metered ? static_cast<uint64_t>(std::max<int64_t>(fuel, 0)) : UINT64_MAX);
  return {};

trapped:
  // Cuts off only the frames this run pushed; those of an outer run that is waiting on a host
  // function stay.
  frames_.resize(entry_depth);
  store_.set_fuel(metered ? static_cast<uint64_t>(std::max<int64_t>(fuel, 0)) : UINT64_MAX);
  return wasm_error(ErrorKind::Trap, trap_message);
}

// Uses the same slots for both directions: the arguments are copied out into typed Values before
// the call, and the results overwrite them from slot 0 afterwards.
Expected<void> call_host(Store& store, Instance* caller, FunctionInstance& function, uint64_t* slots) {
  std::vector<Value> args(function.param_count);
  for (uint32_t i = 0; i < function.param_count; ++i) args[i] = Value{function.type->params[i], slots[i]};
  std::vector<Value> results(function.result_count);
  // Results start out with their declared type and zero bits, so one the host leaves untouched
  // comes back as zero or null.
  for (uint32_t i = 0; i < function.result_count; ++i) results[i] = Value{function.type->results[i], 0};
  HostContext context{store, caller};
  auto outcome = (*function.host)(context, args, results);
  // Whatever kind of error the host returned, it becomes a Trap and just its message survives.
  if (!outcome) return wasm_error(ErrorKind::Trap, outcome.error().message);
  // Reached only on success, so a failing host function leaves the argument slots as they were.
  for (uint32_t i = 0; i < function.result_count; ++i) slots[i] = results[i].bits;
  return {};
}

// The arguments must already lie at stack, which has to point into the Store's own stack, because
// run measures the remaining room against that stack's end.
Expected<void> execute(Store& store, FunctionInstance& function, uint64_t* stack) {
  return Machine(store).run(function, stack);
}

}  // namespace travik::plugins::wasm
