// The body of a streamed response as a sequence of byte chunks, transport
// errors and its end. The HTTP client feeds one from its transfer thread;
// tests feed scripted ones.
#pragma once

#include <string>

namespace travik::ai {

struct BodyEvent {
  enum class Kind { Bytes, TransportError, End };
  Kind kind = Kind::End;
  std::string data;  // the bytes, or the transport error's text

  static BodyEvent bytes(std::string data) { return {Kind::Bytes, std::move(data)}; }
  static BodyEvent transport_error(std::string text) { return {Kind::TransportError, std::move(text)}; }
  static BodyEvent end() { return {Kind::End, {}}; }
};

class BodySource {
 public:
  virtual ~BodySource() = default;
  // Blocks until the next event. After End, every call gives End again.
  virtual BodyEvent next() = 0;
  // Stops the transfer; pending and later calls of next() give End.
  virtual void cancel() {}
};

}  // namespace travik::ai
