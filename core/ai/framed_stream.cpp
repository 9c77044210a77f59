/*
 * Turns a provider's raw bytes into items on demand. next() hands out queued items first and reads
 * the body only when the queue is empty; bytes are normalised into a buffer, cut into events,
 * parsed and queued, and the loop comes round to deliver them. At the end of the body an error
 * item is added if the answer was cut short or absent, and the delivery totals go to the observer
 * once. Cancelling is the one step meant for another thread: it sets an atomic flag and cancels
 * the body, leaving buffer and queue alone.
 */
#include "core/ai/framed_stream.h"

#include <cstring>

#include "core/ai/text_util.h"

namespace travik::ai {
namespace {

// The values fill StreamFraming by position, so they must follow its field order; swapping two of
// the texts would still compile.
StreamFraming framing(const std::string& name, const char* delimiter) {
  return StreamFraming{delimiter,
                       name + " stream byte error",
                       name + " stream exceeded buffer limit (malformed stream)",
                       true,
                       name + " stream ended inside an event",
                       name + " stream ended without an answer"};
}

bool is_blank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

StreamFraming gateway_framing() { return framing("Gateway", "\n\n"); }
StreamFraming openai_framing() { return framing("OpenAI", "\n\n"); }
StreamFraming anthropic_framing() { return framing("Anthropic", "\n\n"); }
StreamFraming gemini_framing() { return framing("Gemini", "\n\n"); }
// Ollama ends each event with a single line feed; the others end theirs with an empty line, as
// server-sent events do.
StreamFraming ollama_framing() { return framing("Ollama", "\n"); }

FramedStream::FramedStream(StreamFraming framing, std::unique_ptr<EventParser> parser, std::unique_ptr<BodySource> body)
    : framing_(std::move(framing)), parser_(std::move(parser)), body_(std::move(body)) {}

// A reader that drops the stream midway still gets its totals reported; after a normal end the
// observer is already gone and nothing is sent twice.
FramedStream::~FramedStream() {
  cancel();
  report_delivery();
}

// Runs when an item is handed out, not when it is queued, so undelivered text is not counted. Text
// sizes add up, but token counts replace each other: 10, 25, 0 leaves 25.
void FramedStream::tally(const StreamItem& item) {
  const auto* chunk = std::get_if<StreamChunk>(&item);
  if (chunk == nullptr) return;
  delivered_.text_bytes += chunk->delta.size();
  // Usage often comes only in the last item; a later zero keeps it.
  if (chunk->input_tokens != 0) delivered_.input_tokens = chunk->input_tokens;
  if (chunk->output_tokens != 0) delivered_.output_tokens = chunk->output_tokens;
  if (chunk->est_usd_cents > 0) delivered_.est_usd_cents = chunk->est_usd_cents;
  if (chunk->model) delivered_.model = chunk->model;
}

void FramedStream::report_delivery() {
  if (!observer_) return;
  auto observer = std::move(observer_);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly for the test
  // above to work on a second call.
  observer_ = nullptr;
  const bool gave_anything = delivered_.text_bytes > 0 || delivered_.input_tokens > 0 || delivered_.output_tokens > 0;
  if (gave_anything) observer(delivered_);
}

void FramedStream::cancel() {
  // Set before the body is cancelled, so a read that returns because of the cancel finds the flag
  // at the top of the loop in next(), where it also outranks items still queued.
  cancelled_ = true;
  if (body_) body_->cancel();
}

std::optional<StreamItem> FramedStream::next() {
  while (true) {
    if (cancelled_) return std::nullopt;
    if (!pending_.empty()) {
      StreamItem item = std::move(pending_.front());
      pending_.pop_front();
      tally(item);
      return item;
    }
    if (ended_) {
      report_delivery();
      return std::nullopt;
    }
    BodyEvent event = body_->next();
    switch (event.kind) {
      case BodyEvent::Kind::End: finish(); break;
      case BodyEvent::Kind::TransportError:
        // This does not end the stream: after the error is delivered the body is read again, and
        // only its End event sets ended_.
        queue(TravikError::ai_provider(framing_.byte_error_text + ": " + event.data));
        break;
      case BodyEvent::Kind::Bytes: feed(event.data); break;
    }
  }
}

void FramedStream::feed(std::string_view bytes) {
  append(bytes);
  if (buffer_.size() > kStreamBufferLimit) {
    queue(TravikError::ai_provider(framing_.overflow_text));
    buffer_.clear();
    searched_ = 0;
    return;
  }
  cut_events();
}

// An answer cut off, or one with nothing readable in it, must not pass for
// an empty answer.
void FramedStream::finish() {
  ended_ = true;
  if (!reported_error_) {
    if (!is_blank(buffer_))
      queue(TravikError::ai_provider(framing_.cut_short_text));
    else if (!produced_)
      queue(TravikError::ai_provider(framing_.no_answer_text));
  }
  buffer_.clear();
}

void FramedStream::queue(StreamItem item) {
  produced_ = true;
  if (std::holds_alternative<TravikError>(item)) reported_error_ = true;
  pending_.push_back(std::move(item));
}

void FramedStream::append(std::string_view bytes) {
  if (!framing_.normalise_line_ends) {
    buffer_.append(bytes);
    return;
  }
  // CR LF and a lone CR both become LF; a CR at the end of one chunk and an
  // LF at the start of the next are one line end.
  std::size_t pos = 0;
  if (after_cr_ && !bytes.empty() && bytes.front() == '\n') pos = 1;
  after_cr_ = false;
  while (pos < bytes.size()) {
    const void* found = std::memchr(bytes.data() + pos, '\r', bytes.size() - pos);
    if (found == nullptr) {
      buffer_.append(bytes.substr(pos));
      break;
    }
    const std::size_t cr = static_cast<const char*>(found) - bytes.data();
    buffer_.append(bytes.substr(pos, cr - pos));
    buffer_.push_back('\n');
    pos = cr + 1;
    // The line feed is written at once, so an event can close without waiting for more bytes; the
    // flag lets the next chunk drop its matching LF. Chunks "a\r" and "\nb" thus give "a\nb".
    if (pos == bytes.size())
      after_cr_ = true;
    else if (bytes[pos] == '\n')
      ++pos;
  }
}

void FramedStream::cut_events() {
  const std::string& delimiter = framing_.delimiter;
  // The view stays valid because nothing in the loop changes buffer_; the erase has to wait until
  // after it.
  const std::string_view buffer(buffer_);
  std::size_t event_start = 0;
  // A delimiter may straddle two chunks, so the search backs up by its length less one: with 100
  // bytes searched, a two-byte delimiter restarts at 99 and a one-byte one at 100.
  std::size_t search_from = searched_ >= delimiter.size() ? searched_ - (delimiter.size() - 1) : 0;
  while (true) {
    const std::size_t found = buffer.find(delimiter, search_from);
    if (found == std::string_view::npos) break;
    const std::size_t event_end = found + delimiter.size();
    handle_event(buffer.substr(event_start, event_end - event_start));
    event_start = event_end;
    search_from = event_end;
  }
  // One move of the remainder per chunk, not one per event.
  if (event_start > 0) buffer_.erase(0, event_start);
  searched_ = buffer_.size();
}

void FramedStream::handle_event(std::string_view event) {
  // Checking whole events rather than chunks matters, since a chunk may split a multi-byte
  // character. A rejected event queues nothing, so a body made only of such events ends with the
  // no-answer error.
  if (!is_valid_utf8(event)) return;
  scratch_.clear();
  parser_->parse(event, scratch_);
  for (StreamItem& item : scratch_) queue(std::move(item));
}

}  // namespace travik::ai
