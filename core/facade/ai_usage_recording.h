// Every model call of the AI operations, and every answer the response cache
// gives in place of one, becomes one cost event: the usage sink the
// operations hand their providers records it in the store.
#pragma once

#include <memory>
#include <string>

#include "core/ai/call_usage.h"
#include "core/facade/ai_provider_types.h"

namespace travik::facade {

class TravikDatabase;

// Records each usage as a cost event under `config`'s install id. Keeps the
// database weakly: a call that outlives it is not recorded. On the runtime's
// loop thread, which must not wait for the database, the write goes to a
// blocking worker; elsewhere it is done before the sink returns. A failed
// write never fails a call: it is said on standard error and dropped.
ai::UsageSink usage_recorder(const std::shared_ptr<TravikDatabase>& db, const FfiAiProviderConfig& config);

// An answer served from the response cache: a call with its stored token
// counts, cost 0 and `cache_hit` set.
void record_cache_hit(const ai::UsageSink& sink, const std::string& provider, const std::string& model,
                      const std::string& route, std::int64_t input_tokens, std::int64_t output_tokens);

}  // namespace travik::facade
