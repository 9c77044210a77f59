// The response cache and request routing.
#include "core/ai/router.h"
#include "core/ai/store/ai_cache_repo.h"
#include "core/facade/ai_cache_capacity.h"
#include "core/facade/travik_database.h"

namespace travik::facade {
namespace {

// The match is exact, case included. An unknown name gives nothing, so that the caller can reject
// it instead of routing it to a default.
std::optional<ai::AiFeature> feature_named(const std::string& feature) {
  if (feature == "card_generation") return ai::AiFeature::CardGeneration;
  if (feature == "chat") return ai::AiFeature::Chat;
  if (feature == "explain") return ai::AiFeature::Explain;
  return std::nullopt;
}

}  // namespace

// The cache is asked before the feature name is checked, so a hash with a stored answer gives
// FfiUseCache even for an unknown feature, and only a miss reaches the routing rules. The decision
// carries the hash, not the answer; the text is read through cache_lookup.
AiCall<FfiRoutingDecision> TravikDatabase::route_ai_request(std::string feature, uint32_t estimated_input_tokens,
                                                            bool ollama_reachable, std::string hash) {
  // Holding self keeps the database alive until the operation has run, even if the caller lets go
  // of its own reference first.
  return AiCall<FfiRoutingDecision>([self = shared_from_this(), feature = std::move(feature), estimated_input_tokens,
                                     ollama_reachable, hash = std::move(hash)]() -> FfiResult<FfiRoutingDecision> {
    auto cached = self->with_store([&](store::Connection conn) {
      return lift(ai::AiCacheRepo(conn, kCacheCapacity).lookup_inner(hash, self->clock().utc_now()));
    });
    if (!cached) return ffi_fail(cached.error());
    // The outer result tells whether the store could be read, the inner optional whether it held
    // an answer.
    if (*cached) return FfiUseCache{hash};
    auto named = feature_named(feature);
    if (!named) return ffi_fail(FfiError::invalid_input("Unknown AI feature: " + feature));
    auto route = ai::route(ai::RouteRequest{*named, estimated_input_tokens, ollama_reachable});
    return FfiDispatchCloud{route.provider, route.model, route.token_cap};
  });
}

AiCall<std::optional<std::string>> TravikDatabase::cache_lookup(std::string hash) {
  return AiCall<std::optional<std::string>>(
      [self = shared_from_this(), hash = std::move(hash)]() -> FfiResult<std::optional<std::string>> {
        return self->with_store([&](store::Connection conn) -> FfiResult<std::optional<std::string>> {
          auto found = ai::AiCacheRepo(conn, kCacheCapacity).lookup_inner(hash, self->clock().utc_now());
          if (!found) return ffi_fail(FfiError::from(found.error()));
          // A miss is a success without a value, which the caller can tell from a failed read.
          if (!*found) return std::nullopt;
          return std::move((*found)->response);
        });
      });
}

AiCall<void> TravikDatabase::cache_store(std::string hash, std::string model, std::string response,
                                         std::optional<std::string> finish_reason, uint32_t input_tokens,
                                         uint32_t output_tokens) {
  // Built before the closure, so the awaitable owns all the texts it will store, however late it
  // is awaited.
  ai::CachedResponse entry{std::move(response), std::move(model), std::move(finish_reason), input_tokens,
                           output_tokens};
  return AiCall<void>([self = shared_from_this(), hash = std::move(hash), entry = std::move(entry)]() {
    return self->with_store([&](store::Connection conn) {
      return lift(ai::AiCacheRepo(conn, kCacheCapacity).store_inner(hash, entry, self->clock().utc_now()));
    });
  });
}

}  // namespace travik::facade
