/*
 * Opens a provider's stream and folds its pieces into one reply, while another thread may cancel
 * the transfer through stream_. The mutex guards stream_ and aborted_ but is not held while
 * waiting for a piece, so abort() can get in. Nothing resets aborted_, so an aborted reader
 * refuses later reads.
 */
#include "core/facade/chat_reply_reader.h"

#include "core/facade/explain_stream_task.h"

namespace travik::facade {

void ChatReplyReader::abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  if (stream_) stream_->cancel();
}

Result<ai::ChatResponse> ChatReplyReader::read(const ai::LlmProvider& provider, const ai::ProviderConfig& call,
                                               std::span<const ai::LlmMessage> messages) {
  const auto cancelled = [] { return fail(TravikError::ai_provider(kChatReplyCancelled)); };
  {
    std::lock_guard lock(mutex_);
    if (aborted_) return cancelled();
  }
  auto opened = provider.chat_stream(call, messages);
  if (!opened) return fail(opened.error());
  ai::ChatStream stream = std::move(*opened);
  {
    std::lock_guard lock(mutex_);
    // An abort during chat_stream found stream_ null and cancelled nothing, so the flag is checked
    // again before the stream is published.
    if (aborted_) return cancelled();
    stream_ = stream.get();
  }
  ai::ChatResponse reply;
  std::optional<TravikError> failure;
  while (auto item = stream->next()) {
    if (auto* error = std::get_if<TravikError>(&*item)) {
      failure = std::move(*error);
      break;
    }
    const auto& chunk = std::get<ai::StreamChunk>(*item);
    reply.content += chunk.delta;
    if (chunk.model) reply.model = *chunk.model;
    if (chunk.finish_reason) reply.finish_reason = chunk.finish_reason;
    if (chunk.est_usd_cents > 0) reply.est_usd_cents = chunk.est_usd_cents;
    if (reply.content.size() > kExplanationTextCap) {
      // A reply is kept as an explanation is shown: cut at the cap, with
      // the reply's note, and the model is stopped there.
      reply.content = capped_text(reply.content, kReplyCutShortNote);
      stream->cancel();
      break;
    }
  }
  std::lock_guard lock(mutex_);
  // Cleared under the lock before the local stream is destroyed, so abort() cannot reach a dead
  // stream.
  stream_ = nullptr;
  // An abort outranks a failure, since cancelling may itself surface as a stream error.
  if (aborted_) return cancelled();
  if (failure) return fail(*failure);
  return reply;
}

}  // namespace travik::facade
