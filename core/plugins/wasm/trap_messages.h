// The texts of the interpreter's traps.
#pragma once

namespace travik::plugins::wasm::trap {

inline constexpr const char* kUnreachable = "unreachable";
inline constexpr const char* kMemoryOutOfBounds = "out of bounds memory access";
inline constexpr const char* kTableOutOfBounds = "out of bounds table access";
inline constexpr const char* kDivideByZero = "integer divide by zero";
inline constexpr const char* kIntegerOverflow = "integer overflow";
inline constexpr const char* kInvalidConversion = "invalid conversion to integer";
inline constexpr const char* kUndefinedElement = "undefined element";
inline constexpr const char* kUninitializedElement = "uninitialized element";
inline constexpr const char* kIndirectCallMismatch = "indirect call type mismatch";
// The plugin host recognises this text and the three below by the end of an error message, so
// nothing may be appended after them on the way there.
inline constexpr const char* kCallStackExhausted = "call stack exhausted";
inline constexpr const char* kFuelExhausted = "fuel exhausted";
// Belongs to stores with trap_on_failed_grow set; elsewhere a denied grow gives the module -1 and
// this text does not appear.
inline constexpr const char* kMemoryGrowDenied = "memory.grow beyond the memory limit";
inline constexpr const char* kTableGrowDenied = "table.grow beyond the table limit";

}  // namespace travik::plugins::wasm::trap
