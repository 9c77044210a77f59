// FramedStream: the decoder of every streamed reply. It buffers the body's
// bytes, cuts them into events at the provider's delimiter, checks each
// event is UTF-8 and hands it to the provider's event parser.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ai/body_source.h"
#include "core/ai/llm_types.h"
#include "core/ai/stream_events.h"

namespace travik::ai {

// The buffer may hold exactly this many bytes; one more is an overflow.
inline constexpr std::size_t kStreamBufferLimit = 10'485'760;

// A provider's framing: its delimiter and error texts.
struct StreamFraming {
  std::string delimiter;
  std::string byte_error_text;
  std::string overflow_text;
  // CRLF and lone CR line ends become LF before events are cut, so servers
  // that end lines with "\r\n" or "\r" are understood.
  bool normalise_line_ends = false;
  // The body ended in the middle of an event (bytes other than white space
  // after the last delimiter): "<P> stream ended inside an event".
  std::string cut_short_text;
  // The body ended without a single item: "<P> stream ended without an answer".
  std::string no_answer_text;
};

StreamFraming gateway_framing();
StreamFraming openai_framing();
StreamFraming anthropic_framing();
StreamFraming gemini_framing();
StreamFraming ollama_framing();

// What a stream gave its reader, summed over its text items.
struct StreamDelivery {
  std::optional<std::string> model;
  std::uint32_t input_tokens = 0;  // as the last item reporting them said; 0: none reported
  std::uint32_t output_tokens = 0;
  std::int64_t est_usd_cents = 0;
  std::size_t text_bytes = 0;

  bool operator==(const StreamDelivery&) const = default;
};

class FramedStream {
 public:
  using DeliveryObserver = std::function<void(const StreamDelivery&)>;

  FramedStream(StreamFraming framing, std::unique_ptr<EventParser> parser, std::unique_ptr<BodySource> body);
  ~FramedStream();
  FramedStream(const FramedStream&) = delete;
  FramedStream& operator=(const FramedStream&) = delete;

  // Blocks until the next item; nothing once the body has ended or the
  // stream was cancelled. A body that ends inside an event, or that gave no
  // item at all, ends with one error item (cut_short_text, no_answer_text)
  // unless an error item was already given.
  std::optional<StreamItem> next();

  // Stops the transfer. May be called from another thread than next().
  void cancel();

  // Told once what the stream gave, when its body has ended or when it is
  // dropped, whichever comes first; never for a stream that gave no text
  // and reported no usage. Set before the first next().
  void observe_delivery(DeliveryObserver observer) { observer_ = std::move(observer); }

 private:
  void feed(std::string_view bytes);
  void finish();
  void queue(StreamItem item);
  void append(std::string_view bytes);
  void cut_events();
  void handle_event(std::string_view event);
  void tally(const StreamItem& item);
  void report_delivery();

  StreamFraming framing_;
  std::unique_ptr<EventParser> parser_;
  std::unique_ptr<BodySource> body_;
  std::string buffer_;
  std::size_t searched_ = 0;  // bytes of buffer_ known to hold no delimiter start
  bool after_cr_ = false;     // the last byte fed was a carriage return
  bool ended_ = false;
  bool produced_ = false;        // an item was queued
  bool reported_error_ = false;  // an error item was queued
  std::atomic<bool> cancelled_{false};
  std::deque<StreamItem> pending_;
  std::vector<StreamItem> scratch_;
  DeliveryObserver observer_;
  StreamDelivery delivered_;
};

// The owned, type-erased stream that chat_stream returns.
using ChatStream = std::unique_ptr<FramedStream>;

}  // namespace travik::ai
