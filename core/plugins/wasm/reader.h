// A cursor over the bytes of a binary module: fixed-size reads, LEB128
// integers with the binary format's length and padding rules, and names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/plugins/wasm/error.h"

namespace travik::plugins::wasm {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool at_end() const { return pos_ == bytes_.size(); }
  size_t offset() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  Expected<uint8_t> byte();
  Expected<uint32_t> u32();
  Expected<int32_t> s32();
  Expected<int64_t> s33();
  Expected<int64_t> s64();
  Expected<uint32_t> fixed32();
  Expected<uint64_t> fixed64();
  Expected<std::span<const uint8_t>> bytes(size_t count);
  // A length-prefixed name that must be valid UTF-8.
  Expected<std::string> name();

 private:
  Expected<uint64_t> unsigned_leb(unsigned bits);
  Expected<int64_t> signed_leb(unsigned bits);

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

std::unexpected<Error> malformed(std::string message);

}  // namespace travik::plugins::wasm
