// Card generation from processed documents: one document, or several one
// after another. The drafts are in the deck's inbox before the call returns.
#include <algorithm>
#include <limits>

#include "core/facade/generation_worker.h"
#include "core/facade/travik_database.h"

namespace travik::facade {

AiCall<std::vector<FfiGeneratedCard>> TravikDatabase::generate_cards_from_document(
    std::string document_id, std::string deck_id, std::string user_id, FfiAiProviderConfig config, FfiAiEffort effort) {
  return AiCall<std::vector<FfiGeneratedCard>>(
      [self = shared_from_this(), request = GenerationRequest{std::move(document_id), std::move(deck_id),
                                                              std::move(user_id), std::move(config), effort}]() {
        return generate_drafts(*self, request);
      });
}

AiCall<FfiBatchGenResult> TravikDatabase::generate_cards_batch(std::string user_id, std::vector<std::string> sources,
                                                               std::string deck_id, FfiAiProviderConfig config,
                                                               FfiAiEffort effort) {
  return AiCall<FfiBatchGenResult>([self = shared_from_this(), user_id = std::move(user_id),
                                    sources = std::move(sources), deck_id = std::move(deck_id),
                                    config = std::move(config), effort]() -> FfiResult<FfiBatchGenResult> {
    if (deck_id.empty()) return ffi_fail(FfiError::invalid_input("deck_id cannot be empty"));
    const bool any_empty = std::any_of(sources.begin(), sources.end(), [](const auto& s) { return s.empty(); });
    if (sources.empty() || any_empty) {
      return ffi_fail(FfiError::invalid_input("sources cannot be empty or contain empty values"));
    }
    const auto add = [](std::uint32_t& sum, std::uint32_t count) {
      const auto room = std::numeric_limits<std::uint32_t>::max() - sum;
      sum = count > room ? std::numeric_limits<std::uint32_t>::max() : sum + count;
    };
    FfiBatchGenResult result;
    for (const std::string& source : sources) {
      auto cards = generate_drafts(*self, GenerationRequest{source, deck_id, user_id, config, effort});
      if (!cards) return ffi_fail(cards.error());
      const auto count = static_cast<std::uint32_t>(cards->size());
      result.per_source.push_back(FfiSourceGenOutcome{source, count});
      add(result.total, count);
      add(result.drafted, cards->empty() ? 0 : std::max(count, cards->front().drafted_in_answer));
    }
    return result;
  });
}

}  // namespace travik::facade
