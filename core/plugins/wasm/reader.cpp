/*
 * Decodes the primitive values of a binary module from a byte span, moving one cursor forward.
 * Variable-length integers go through two LEB128 loops that take a bit width and pull one byte at
 * a time; fixed-width reads and byte runs compare the remaining length first, so they fail without
 * moving the cursor. A failed LEB128 or name read may already have consumed bytes, so a caller
 * cannot retry from the position left behind.
 */
#include "core/plugins/wasm/reader.h"

#include <string_view>

#include "core/store/types/utf8_encode.h"

namespace travik::plugins::wasm {

std::unexpected<Error> malformed(std::string message) { return wasm_error(ErrorKind::Malformed, std::move(message)); }

Expected<uint8_t> Reader::byte() {
  if (pos_ >= bytes_.size()) return malformed("unexpected end");
  return bytes_[pos_++];
}

Expected<uint64_t> Reader::unsigned_leb(unsigned bits) {
  uint64_t result = 0;
  unsigned shift = 0;
  while (true) {
    auto b = byte();
    if (!b) return malformed("unexpected end of LEB128 integer");
    const uint64_t payload = *b & 0x7F;
    // With 32 bits the shift goes 0, 7, 14, 21, 28, so the fifth byte is the last and only its low
    // 4 bits fit: payload 0x0F passes, 0x10 is too large.
    if (shift + 7 >= bits) {
      // Last permitted byte: no continuation and no bits above the width.
      const unsigned used = bits - shift;
      if ((*b & 0x80) != 0) return malformed("integer representation too long");
      if (used < 7 && (payload >> used) != 0) return malformed("integer too large");
      return result | (payload << shift);
    }
    result |= payload << shift;
    if ((*b & 0x80) == 0) return result;
    shift += 7;
  }
}

Expected<int64_t> Reader::signed_leb(unsigned bits) {
  uint64_t result = 0;
  unsigned shift = 0;
  while (true) {
    auto b = byte();
    if (!b) return malformed("unexpected end of LEB128 integer");
    const uint64_t payload = *b & 0x7F;
    if (shift + 7 >= bits) {
      // Last permitted byte: the unused high bits must repeat the sign bit.
      if ((*b & 0x80) != 0) return malformed("integer representation too long");
      const unsigned used = bits - shift;
      if (used < 7) {
        const uint64_t sign = (payload >> (used - 1)) & 1;
        const uint64_t high = payload >> (used - 1);
        // For 32 bits used is 4, so high is the sign bit with the 3 bits above it and all is 15.
        // Payload 0x78 passes as negative; 0x08 has its sign bit set but high is 1, so it fails.
        const uint64_t all = (1u << (7 - used + 1)) - 1;
        if (high != (sign ? all : 0)) return malformed("integer too large");
      }
      result |= payload << shift;
      // The width test comes first because shifting by 64 would be undefined.
      if (bits < 64 && (result >> (bits - 1)) & 1) result |= ~uint64_t{0} << bits;
      return static_cast<int64_t>(result);
    }
    result |= payload << shift;
    shift += 7;
    if ((*b & 0x80) == 0) {
      // The shift has already advanced, so the single byte 0x7F gets ones from bit 7 upwards and
      // becomes -1.
      if (shift < 64 && (payload & 0x40)) result |= ~uint64_t{0} << shift;
      return static_cast<int64_t>(result);
    }
  }
}

Expected<uint32_t> Reader::u32() {
  auto v = unsigned_leb(32);
  if (!v) return std::unexpected(v.error());
  return static_cast<uint32_t>(*v);
}

Expected<int32_t> Reader::s32() {
  auto v = signed_leb(32);
  if (!v) return std::unexpected(v.error());
  return static_cast<int32_t>(*v);
}

Expected<int64_t> Reader::s33() { return signed_leb(33); }
Expected<int64_t> Reader::s64() { return signed_leb(64); }

Expected<uint32_t> Reader::fixed32() {
  if (remaining() < 4) return malformed("unexpected end");
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{bytes_[pos_ + i]} << (8 * i);
  pos_ += 4;
  return v;
}

Expected<uint64_t> Reader::fixed64() {
  if (remaining() < 8) return malformed("unexpected end");
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
  pos_ += 8;
  return v;
}

Expected<std::span<const uint8_t>> Reader::bytes(size_t count) {
  // Comparing with what remains avoids a sum that a huge count could overflow. The returned span
  // points into the reader's input and copies nothing.
  if (remaining() < count) return malformed("unexpected end");
  auto out = bytes_.subspan(pos_, count);
  pos_ += count;
  return out;
}

Expected<std::string> Reader::name() {
  auto length = u32();
  if (!length) return std::unexpected(length.error());
  auto raw = bytes(*length);
  if (!raw) return std::unexpected(raw.error());
  if (!is_valid_utf8(std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size())))
    return malformed("malformed UTF-8 encoding");
  return std::string(raw->begin(), raw->end());
}

}  // namespace travik::plugins::wasm
