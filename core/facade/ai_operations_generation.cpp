// Card generation from processed documents: one document, or several one
// after another. The drafts are in the deck's inbox before the call returns.
// A generation under a token can be cancelled: its stop signal ends the
// model call under way and every later one. Every generation's signal is
// also stopped by stop_ai_calls().
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/facade/generation_worker.h"
#include "core/facade/travik_database.h"

namespace travik::facade {
namespace {

using Stop = std::shared_ptr<ai::StopSignal>;

// Runs `body(stop)` with a stop signal that cancel_generation(token) sets,
// under the one stop_ai_calls() sets; an empty token cannot be cancelled.
template <class T, class Body>
FfiResult<T> under_token(TravikDatabase& db, const std::string& token, Body&& body) {
  auto stop = std::make_shared<ai::StopSignal>(db.ai_http_options().stop);
  if (token.empty()) return body(stop);
  const auto id = reinterpret_cast<std::uintptr_t>(stop.get());
  auto registered =
      db.with_streams([&](ActiveStreams& streams) { return streams.add(token, id, [stop] { stop->stop(); }); });
  if (!registered) return ffi_fail(registered.error());
  if (!*registered) stop->stop();  // cancelled before it began
  FfiResult<T> out = body(stop);
  (void)db.with_streams([&](ActiveStreams& streams) { streams.finish(token, id); });
  return out;
}

}  // namespace

AiCall<std::vector<FfiGeneratedCard>> TravikDatabase::generate_cards_from_document(
    std::string document_id, std::string deck_id, std::string user_id, FfiAiProviderConfig config, FfiAiEffort effort,
    std::string token) {
  return AiCall<std::vector<FfiGeneratedCard>>(
      [self = shared_from_this(),
       request = GenerationRequest{std::move(document_id), std::move(deck_id), std::move(user_id), std::move(config),
                                   effort, nullptr},
       token = std::move(token)]() {
        return under_token<std::vector<FfiGeneratedCard>>(*self, token, [&](const Stop& stop) {
          GenerationRequest stoppable = request;
          stoppable.stop = stop;
          return generate_drafts(*self, stoppable);
        });
      });
}

AiCall<FfiBatchGenResult> TravikDatabase::generate_cards_batch(std::string user_id, std::vector<std::string> sources,
                                                               std::string deck_id, FfiAiProviderConfig config,
                                                               FfiAiEffort effort, std::string token) {
  return AiCall<FfiBatchGenResult>([self = shared_from_this(), user_id = std::move(user_id),
                                    sources = std::move(sources), deck_id = std::move(deck_id),
                                    config = std::move(config), effort,
                                    token = std::move(token)]() -> FfiResult<FfiBatchGenResult> {
    if (deck_id.empty()) return ffi_fail(FfiError::invalid_input("deck_id cannot be empty"));
    const bool any_empty = std::any_of(sources.begin(), sources.end(), [](const auto& s) { return s.empty(); });
    if (sources.empty() || any_empty) {
      return ffi_fail(FfiError::invalid_input("sources cannot be empty or contain empty values"));
    }
    const auto add = [](std::uint32_t& sum, std::uint32_t count) {
      const auto room = std::numeric_limits<std::uint32_t>::max() - sum;
      sum = count > room ? std::numeric_limits<std::uint32_t>::max() : sum + count;
    };
    return under_token<FfiBatchGenResult>(*self, token, [&](const Stop& stop) -> FfiResult<FfiBatchGenResult> {
      FfiBatchGenResult result;
      for (const std::string& source : sources) {
        auto cards = generate_drafts(*self, GenerationRequest{source, deck_id, user_id, config, effort, stop});
        if (!cards) return ffi_fail(cards.error());
        const auto count = static_cast<std::uint32_t>(cards->size());
        result.per_source.push_back(FfiSourceGenOutcome{source, count});
        add(result.total, count);
        add(result.drafted, cards->empty() ? 0 : std::max(count, cards->front().drafted_in_answer));
      }
      return result;
    });
  });
}

AiCall<void> TravikDatabase::cancel_generation(std::string token) { return cancel_explain_stream(std::move(token)); }

}  // namespace travik::facade
