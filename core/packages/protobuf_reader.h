// A minimal reader of the protobuf wire format, for the few messages of
// Anki's newest package generation (media list, note-type configuration).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace travik::packages {

struct ProtobufField {
  std::uint32_t number = 0;
  std::uint32_t wire_type = 0;  // 0 varint, 1 64-bit, 2 length-delimited, 5 32-bit
  std::uint64_t varint = 0;     // wire types 0, 1 and 5
  std::string_view bytes;       // wire type 2
};

class ProtobufReader {
 public:
  explicit ProtobufReader(std::string_view message) : data_(message) {}

  // The next field, or none at the end. A malformed message sets failed().
  std::optional<ProtobufField> next();
  bool failed() const { return failed_; }

 private:
  std::optional<std::uint64_t> varint();

  std::string_view data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace travik::packages
