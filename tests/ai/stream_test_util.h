// Helpers for stream tests: a body source that replays scripted events and
// a collector that drains a stream into its items.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/ai/framed_stream.h"

namespace travik::ai::testing {

class ScriptedBody final : public BodySource {
 public:
  explicit ScriptedBody(std::vector<BodyEvent> events) : events_(events.begin(), events.end()) {}
  BodyEvent next() override {
    if (events_.empty()) return BodyEvent::end();
    BodyEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

 private:
  std::deque<BodyEvent> events_;
};

inline std::vector<BodyEvent> byte_chunks(const std::vector<std::string>& chunks) {
  std::vector<BodyEvent> events;
  for (const std::string& chunk : chunks) events.push_back(BodyEvent::bytes(chunk));
  return events;
}

inline std::vector<StreamItem> drain(FramedStream& stream) {
  std::vector<StreamItem> items;
  while (auto item = stream.next()) items.push_back(std::move(*item));
  return items;
}

inline StreamChunk text(std::string delta) {
  StreamChunk chunk;
  chunk.delta = std::move(delta);
  return chunk;
}

inline std::string error_text(const StreamItem& item) {
  const auto* error = std::get_if<TravikError>(&item);
  return error ? error->message() : std::string("<not an error>");
}

// The concatenated text of all text items.
inline std::string joined_text(const std::vector<StreamItem>& items) {
  std::string out;
  for (const StreamItem& item : items) {
    if (const auto* chunk = std::get_if<StreamChunk>(&item)) out += chunk->delta;
  }
  return out;
}

}  // namespace travik::ai::testing
