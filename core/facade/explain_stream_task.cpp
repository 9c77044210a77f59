/*
 * Streams an explanation from the model to a callback and hands a complete answer to the store
 * function. A blocking job runs read(), which pulls the pieces and spawns each callback step on
 * the runtime; on_end() comes last and fulfils the promise behind ended_. The collected text and
 * usage have no lock, so the spawned steps must run one at a time and in order. A task can be
 * started only once, because its promise can be fulfilled only once.
 */
#include "core/facade/explain_stream_task.h"

#include "core/ai/cache.h"
#include "core/ai/text_util.h"

namespace travik::facade {
std::string capped_text(std::string_view text, std::string_view note) {
  if (text.size() <= kExplanationTextCap) return std::string(text);
  std::string out(ai::utf8_prefix(text, kExplanationTextCap));
  out += note;
  return out;
}

// ended_ is taken from ended_promise_, so the class must declare the promise before it.
ExplainStreamTask::ExplainStreamTask(ExplainStreamRequest request, std::shared_ptr<ExplainStreamCallback> callback,
                                     TryStoreAnswer store)
    : request_(std::move(request)),
      callback_(std::move(callback)),
      store_(std::move(store)),
      ended_(ended_promise_.get_future().share()) {}

void ExplainStreamTask::start(ai::AiRuntime& runtime) {
  // The captured self keeps the task alive until reading ends, so the task must be owned by a
  // shared_ptr. The runtime is held by reference and must outlive the job.
  runtime.run_blocking([self = shared_from_this(), &runtime] { self->read(runtime); });
}

void ExplainStreamTask::abort() {
  // Set before the lock is taken: either stream_ is already there to cancel here, or read() sees
  // the flag right after storing it.
  aborted_.store(true);
  std::lock_guard lock(stream_mutex_);
  if (stream_) stream_->cancel();
}

void ExplainStreamTask::read(ai::AiRuntime& runtime) {
  auto self = shared_from_this();
  if (!aborted_.load()) {
    auto opened = request_.provider->chat_stream(request_.call, request_.messages);
    if (!opened) {
      failed_.store(true);
      runtime.spawn([self, message = opened.error().display()] {
        if (!self->aborted_.load()) self->callback_->on_error(message);
      });
    } else {
      {
        std::lock_guard lock(stream_mutex_);
        stream_ = std::move(*opened);
        if (aborted_.load()) stream_->cancel();
      }
      std::size_t shown = 0;  // bytes of text handed on so far
      while (auto item = stream_->next()) {
        if (aborted_.load()) break;
        if (const auto* error = std::get_if<TravikError>(&*item)) {
          failed_.store(true);
          runtime.spawn([self, message = error->display()] {
            if (!self->aborted_.load()) self->callback_->on_error(message);
          });
          stream_->cancel();
          break;
        }
        auto chunk = std::get<ai::StreamChunk>(std::move(*item));
        if (shown + chunk.delta.size() > kExplanationTextCap) {
          // Past the cap: what still fits, the note, and the transfer stops.
          ai::StreamChunk last;
          // With 10 bytes left under the cap and a 25-byte delta, at most 10 bytes are kept, fewer
          // if a character would be split. The note comes on top of the cap.
          last.delta = std::string(ai::utf8_prefix(chunk.delta, kExplanationTextCap - shown));
          last.delta += kCutShortNote;
          cut_.store(true);
          runtime.spawn([self, last = std::move(last)] { self->on_chunk(last); });
          stream_->cancel();
          break;
        }
        shown += chunk.delta.size();
        runtime.spawn([self, chunk = std::move(chunk)] { self->on_chunk(chunk); });
      }
    }
  }
  // Spawned on every path, an abort or a failed opening included, so that waiters on ended_ are
  // released.
  runtime.spawn([self] { self->on_end(); });
}

void ExplainStreamTask::on_chunk(const ai::StreamChunk& chunk) {
  if (aborted_.load()) return;
  if (!chunk.delta.empty()) {
    text_ += chunk.delta;
    callback_->on_token(chunk.delta);
  }
  // Usage often comes only in the last piece; a later zero keeps it.
  if (chunk.input_tokens != 0) input_tokens_ = chunk.input_tokens;
  if (chunk.output_tokens != 0) output_tokens_ = chunk.output_tokens;
  if (chunk.est_usd_cents > 0) est_usd_cents_ = chunk.est_usd_cents;
  if (chunk.model) model_ = chunk.model;
  if (chunk.finish_reason) finish_reason_ = chunk.finish_reason;
}

void ExplainStreamTask::on_end() {
  if (!aborted_.load() && !failed_.load()) {
    // An empty or cut answer is not stored, yet on_complete still follows.
    if (!text_.empty() && !cut_.load()) {
      const std::string model = model_.value_or(request_.call.model);
      std::vector<ai::RoleContent> pairs;
      for (const auto& message : request_.messages) pairs.emplace_back(message.role, message.content);
      const ai::CachedResponse answer{text_, model, finish_reason_, input_tokens_, output_tokens_};
      const auto key = ai::cache_hash(model, pairs, false, request_.key_temperature, request_.key_cap);
      std::vector<std::string> keys{key};
      // The first key uses the model that answered. If it differs from the request's key, the
      // answer is stored under both; if they match, once.
      if (key != request_.key) keys.push_back(request_.key);
      store_(keys, answer);
    }
    callback_->on_complete(input_tokens_, output_tokens_, est_usd_cents_);
  }
  ended_promise_.set_value();
}

}  // namespace travik::facade
