// Value types, function types and typed values as the embedding API sees them.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace travik::plugins::wasm {

// The binary encodings of the value types.
enum class ValType : uint8_t {
  I32 = 0x7F,
  I64 = 0x7E,
  F32 = 0x7D,
  F64 = 0x7C,
  FuncRef = 0x70,
  ExternRef = 0x6F,
};

inline bool is_reference(ValType type) { return type == ValType::FuncRef || type == ValType::ExternRef; }
const char* val_type_name(ValType type);

struct FuncType {
  std::vector<ValType> params;
  std::vector<ValType> results;
  bool operator==(const FuncType&) const = default;
};

// A typed value. Numbers are held as their raw bits; a null reference is 0.
// An external reference made by the embedder carries its id plus one so that
// id 0 stays distinct from null.
struct Value {
  ValType type = ValType::I32;
  uint64_t bits = 0;

  static Value i32(int32_t v) { return {ValType::I32, static_cast<uint32_t>(v)}; }
  static Value i64(int64_t v) { return {ValType::I64, static_cast<uint64_t>(v)}; }
  static Value f32(float v) { return {ValType::F32, std::bit_cast<uint32_t>(v)}; }
  static Value f64(double v) { return {ValType::F64, std::bit_cast<uint64_t>(v)}; }
  static Value f32_bits(uint32_t v) { return {ValType::F32, v}; }
  static Value f64_bits(uint64_t v) { return {ValType::F64, v}; }
  static Value null_ref(ValType type) { return {type, 0}; }
  static Value extern_ref(uint64_t id) { return {ValType::ExternRef, id + 1}; }

  int32_t as_i32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  int64_t as_i64() const { return static_cast<int64_t>(bits); }
  float as_f32() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }
  double as_f64() const { return std::bit_cast<double>(bits); }
  bool is_null() const { return bits == 0; }
  uint64_t extern_id() const { return bits - 1; }

  bool operator==(const Value&) const = default;
};

}  // namespace travik::plugins::wasm
