#include "core/ai/framed_stream.h"

#include <cstring>

#include "core/ai/text_util.h"

namespace travik::ai {
namespace {

StreamFraming sse_framing(const char* name) {
  return StreamFraming{"\n\n", std::string(name) + " stream byte error",
                       std::string(name) + " stream exceeded buffer limit (malformed stream)", true};
}

}  // namespace

StreamFraming gateway_framing() { return sse_framing("Gateway"); }
StreamFraming openai_framing() { return sse_framing("OpenAI"); }
StreamFraming anthropic_framing() { return sse_framing("Anthropic"); }
StreamFraming gemini_framing() { return sse_framing("Gemini"); }
StreamFraming ollama_framing() {
  return StreamFraming{"\n", "Ollama stream byte error", "Ollama stream exceeded buffer limit (malformed stream)",
                       false};
}

FramedStream::FramedStream(StreamFraming framing, std::unique_ptr<EventParser> parser,
                           std::unique_ptr<BodySource> body)
    : framing_(std::move(framing)), parser_(std::move(parser)), body_(std::move(body)) {}

FramedStream::~FramedStream() { cancel(); }

void FramedStream::cancel() {
  cancelled_ = true;
  if (body_) body_->cancel();
}

std::optional<StreamItem> FramedStream::next() {
  while (true) {
    if (cancelled_) return std::nullopt;
    if (!pending_.empty()) {
      StreamItem item = std::move(pending_.front());
      pending_.pop_front();
      return item;
    }
    if (ended_) return std::nullopt;
    BodyEvent event = body_->next();
    switch (event.kind) {
      case BodyEvent::Kind::End:
        ended_ = true;
        buffer_.clear();
        return std::nullopt;
      case BodyEvent::Kind::TransportError:
        pending_.emplace_back(TravikError::ai_provider(framing_.byte_error_text + ": " + event.data));
        break;
      case BodyEvent::Kind::Bytes:
        feed(event.data);
        break;
    }
  }
}

void FramedStream::feed(std::string_view bytes) {
  append(bytes);
  if (buffer_.size() > kStreamBufferLimit) {
    pending_.emplace_back(TravikError::ai_provider(framing_.overflow_text));
    buffer_.clear();
    searched_ = 0;
    return;
  }
  cut_events();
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
    if (pos == bytes.size()) after_cr_ = true;
    else if (bytes[pos] == '\n') ++pos;
  }
}

void FramedStream::cut_events() {
  const std::string& delimiter = framing_.delimiter;
  const std::string_view buffer(buffer_);
  std::size_t event_start = 0;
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
  if (!is_valid_utf8(event)) return;
  scratch_.clear();
  parser_->parse(event, scratch_);
  for (StreamItem& item : scratch_) pending_.push_back(std::move(item));
}

}  // namespace travik::ai
