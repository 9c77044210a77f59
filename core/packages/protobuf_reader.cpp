/*
 * Walks a protobuf message field by field without a schema, moving one position forward through
 * the bytes. Every field starts with a varint key that holds the number and the wire type, and the
 * wire type decides how the value is read. The first malformed field ends the walk for good.
 */
#include "core/packages/protobuf_reader.h"

namespace travik::packages {

// Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300. A tenth byte that
// still has its high bit set gives none, as does running out of data.
std::optional<std::uint64_t> ProtobufReader::varint() {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos_ >= data_.size()) return std::nullopt;
    auto byte = static_cast<unsigned char>(data_[pos_++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// None means either the end or an error, so callers must look at failed() after the loop.
std::optional<ProtobufField> ProtobufReader::next() {
  if (failed_ || pos_ >= data_.size()) return std::nullopt;
  auto key = varint();
  if (!key || (*key >> 3) == 0 || (*key >> 3) > 0x1FFFFFFF) {
    failed_ = true;
    return std::nullopt;
  }
  ProtobufField field;
  field.number = static_cast<std::uint32_t>(*key >> 3);
  field.wire_type = static_cast<std::uint32_t>(*key & 7);
  auto fixed = [&](std::size_t width) -> bool {
    if (data_.size() - pos_ < width) return false;
    for (std::size_t i = 0; i < width; ++i) {
      field.varint |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    }
    pos_ += width;
    return true;
  };
  bool ok = true;
  switch (field.wire_type) {
    case 0: {
      auto value = varint();
      ok = value.has_value();
      if (ok) field.varint = *value;
      break;
    }
    case 1: ok = fixed(8); break;
    case 5: ok = fixed(4); break;
    case 2: {
      auto length = varint();
      // The length is compared with the bytes left, not added to pos_, so a huge length cannot
      // wrap around.
      ok = length && *length <= data_.size() - pos_;
      if (ok) {
        // A view into the message, valid only while the caller's buffer lives.
        field.bytes = data_.substr(pos_, static_cast<std::size_t>(*length));
        pos_ += static_cast<std::size_t>(*length);
      }
      break;
    }
    default: ok = false;
  }
  if (!ok) {
    failed_ = true;
    return std::nullopt;
  }
  return field;
}

}  // namespace travik::packages
