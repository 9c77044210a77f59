// The pre-decoded instruction stream that the executor runs. Plain numeric
// instructions keep their one-byte binary opcode; prefixed 0xFC instructions
// become kPrefixFC + their sub-opcode; control flow is lowered at validation
// to jumps with precomputed targets and stack adjustments.
#pragma once

#include <cstdint>

namespace travik::plugins::wasm {

struct Instr {
  uint16_t op = 0;
  uint16_t unused = 0;
  uint32_t a = 0;  // target, index, memory offset or count
  uint64_t b = 0;  // constant bits, or a branch's (height << 32 | arity)
};

namespace op {
// Control flow, lowered.
inline constexpr uint16_t kBr = 0x100;          // a: target pc; b: height << 32 | arity
inline constexpr uint16_t kBrIf = 0x101;        // as kBr, taken when the popped i32 is not 0
inline constexpr uint16_t kJumpUnless = 0x102;  // a: target pc, taken when the popped i32 is 0
inline constexpr uint16_t kJump = 0x103;        // a: target pc
inline constexpr uint16_t kJumpIf = 0x104;      // a: target pc, no stack adjustment needed
inline constexpr uint16_t kBrTable = 0x105;     // a: label count; followed by count + 1 kBr entries
inline constexpr uint16_t kReturn = 0x106;      // b: arity
inline constexpr uint16_t kPrefixFC = 0x120;    // + sub-opcode

// Binary opcodes used by name in the compiler and executor.
inline constexpr uint16_t kUnreachable = 0x00;
inline constexpr uint16_t kNop = 0x01;
inline constexpr uint16_t kCall = 0x10;
inline constexpr uint16_t kCallIndirect = 0x11;
inline constexpr uint16_t kDrop = 0x1A;
inline constexpr uint16_t kSelect = 0x1B;
inline constexpr uint16_t kLocalGet = 0x20;
inline constexpr uint16_t kLocalSet = 0x21;
inline constexpr uint16_t kLocalTee = 0x22;
inline constexpr uint16_t kGlobalGet = 0x23;
inline constexpr uint16_t kGlobalSet = 0x24;
inline constexpr uint16_t kTableGet = 0x25;
inline constexpr uint16_t kTableSet = 0x26;
inline constexpr uint16_t kMemorySize = 0x3F;
inline constexpr uint16_t kMemoryGrow = 0x40;
inline constexpr uint16_t kI32Const = 0x41;
inline constexpr uint16_t kI64Const = 0x42;
inline constexpr uint16_t kF32Const = 0x43;
inline constexpr uint16_t kF64Const = 0x44;
inline constexpr uint16_t kRefNull = 0xD0;
inline constexpr uint16_t kRefIsNull = 0xD1;
inline constexpr uint16_t kRefFunc = 0xD2;

// 0xFC sub-opcodes.
inline constexpr uint32_t kMemoryInit = 8;
inline constexpr uint32_t kDataDrop = 9;
inline constexpr uint32_t kMemoryCopy = 10;
inline constexpr uint32_t kMemoryFill = 11;
inline constexpr uint32_t kTableInit = 12;
inline constexpr uint32_t kElemDrop = 13;
inline constexpr uint32_t kTableCopy = 14;
inline constexpr uint32_t kTableGrow = 15;
inline constexpr uint32_t kTableSize = 16;
inline constexpr uint32_t kTableFill = 17;
}  // namespace op

}  // namespace travik::plugins::wasm
