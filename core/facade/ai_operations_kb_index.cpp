// The knowledge index's labelling: its progress, one step over a batch of
// unlabelled cards, and a run of steps. The model is reached through the
// gateway only; passing gateway failures are retried twice and then halt
// the step instead of failing it.
#include <chrono>
#include <set>
#include <thread>

#include "core/ai/kb_index.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/ai/store/kb_index_service.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/deck_repo.h"

namespace travik::facade {
namespace {

using Scope = std::optional<std::string>;

constexpr std::uint32_t kTopicsInPrompt = 30;
// Counts the repeats, not the requests: a step asks the model at most three times.
constexpr int kMaxRetries = 2;
// Indexed by the number of retries already made. Raising kMaxRetries without adding a wait here
// would leave the new entry at zero, so that retry would follow at once.
constexpr std::chrono::milliseconds kRetryWaits[kMaxRetries] = {std::chrono::milliseconds(250),
                                                                std::chrono::milliseconds(500)};
// Upper bound for one run; cards still unlabelled after it wait for another run.
constexpr int kMaxRunSteps = 25;

// All that the prompt needs, gathered in one visit to the store so that the model can be asked
// after the store is released.
struct StepInput {
  std::string deck_path;
  std::vector<std::string> topics;
  std::vector<ai::KbBatchCard> batch;
};

// The deck path the prompt names: the collection's largest decks, or the
// scope deck's name (empty when there is no such deck).
Result<std::string> kb_index_deck_path(store::Connection conn, const std::string& user_id, const Scope& scope) {
  if (!scope) return ai::KbIndexService::collection_deck_path_hint(conn, user_id);
  auto deck = store::DeckRepo(conn).find_by_id(*scope);
  if (!deck) return fail(deck.error());
  // Another user's deck names nothing here either.
  return *deck && (*deck)->user_id == user_id ? (*deck)->name : std::string();
}

Result<StepInput> prepare_step(store::Connection conn, const std::string& user_id, const Scope& scope) {
  // Comes first so that the topics and the batch below are read from an index already brought in
  // step with the scope.
  if (auto synced = ai::KbIndexService::sync_scope(conn, user_id, scope); !synced) return fail(synced.error());
  StepInput input;
  auto path = kb_index_deck_path(conn, user_id, scope);
  if (!path) return fail(path.error());
  input.deck_path = std::move(*path);
  auto topics = ai::KbIndexService::top_topics(conn, user_id, scope, kTopicsInPrompt);
  if (!topics) return fail(topics.error());
  input.topics = std::move(*topics);
  auto batch = ai::KbIndexService::select_batch(conn, user_id, scope);
  if (!batch) return fail(batch.error());
  input.batch = std::move(*batch);
  return input;
}

FfiResult<std::uint32_t> kb_index_remaining(TravikDatabase& db, const std::string& user_id, const Scope& scope) {
  return db.with_store(
      [&](store::Connection conn) { return lift(ai::KbIndexService::remaining_count(conn, user_id, scope)); });
}

// Reports a step that applied nothing but is no error. An empty reason means the model answered
// without a usable label.
FfiResult<FfiKbIndexStepResult> halted(TravikDatabase& db, const std::string& user_id, const Scope& scope,
                                       std::optional<std::string> reason) {
  auto remaining = kb_index_remaining(db, user_id, scope);
  if (!remaining) return ffi_fail(remaining.error());
  return FfiKbIndexStepResult{0, *remaining, std::move(reason)};
}

FfiResult<FfiKbIndexStepResult> run_step(TravikDatabase& db, const std::string& user_id, const Scope& scope,
                                         const FfiAiProviderConfig& config) {
  // Prepared before the store is touched, so a bad configuration ends the step without syncing the
  // index.
  auto prepared =
      prepare_kb_index_provider(config, usage_recorder(db.shared_from_this(), config), db.ai_http_options());
  if (!prepared) return ffi_fail(prepared.error());
  auto input = db.with_store([&](store::Connection conn) { return lift(prepare_step(conn, user_id, scope)); });
  if (!input) return ffi_fail(input.error());
  // Nothing left to label: the step ends without a model call.
  if (input->batch.empty()) return FfiKbIndexStepResult{};
  // The ids that were asked about go to apply_labels together with the reply, since the ids in the
  // labels come from the model's text.
  std::set<std::string> batch_ids;
  for (const auto& card : input->batch) batch_ids.insert(card.id);

  const auto prompt = ai::kb_index_prompt(input->deck_path, input->topics, input->batch);
  const std::vector<ai::LlmMessage> messages{{"system", prompt.system, {}}, {"user", prompt.user, {}}};
  // One prompt serves every attempt. If all fail in passing, the waits are 250 ms after the first
  // and 500 ms after the second, and the third halts the step: three requests and 750 ms of
  // waiting.
  for (int retries = 0;; ++retries) {
    auto reply =
        ai::AiRuntime::process().call_blocking([&] { return prepared->provider->chat_json(prepared->call, messages); });
    if (reply) {
      const auto labels = ai::parse_kb_index_response(reply->content);
      if (labels.empty()) return halted(db, user_id, scope, std::nullopt);
      // Labels are applied and the rest counted in the same visit to the store, so the count
      // already reflects this batch.
      return db.with_store([&](store::Connection conn) -> FfiResult<FfiKbIndexStepResult> {
        auto applied = ai::KbIndexService::apply_labels(conn, user_id, batch_ids, labels, db.clock().utc_now());
        if (!applied) return ffi_fail(FfiError::from(applied.error()));
        auto remaining = ai::KbIndexService::remaining_count(conn, user_id, scope);
        if (!remaining) return ffi_fail(FfiError::from(remaining.error()));
        return FfiKbIndexStepResult{*applied, *remaining, std::nullopt};
      });
    }
    const auto kind = ai::classify_gateway_error(reply.error());
    if (kind == "budget") return halted(db, user_id, scope, "budget");
    // A call ended by stop_ai_calls() is not tried again.
    if (kind != "transient" || db.ai_calls_stopped()) return ffi_fail(FfiError::from(reply.error()));
    // Checked before the wait, which keeps the index into kRetryWaits at 0 or 1.
    if (retries == kMaxRetries) return halted(db, user_id, scope, "transient");
    // No lock is held while waiting.
    std::this_thread::sleep_for(kRetryWaits[retries]);
  }
}

}  // namespace

FfiResult<FfiKbIndexStatus> TravikDatabase::kb_index_status(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiKbIndexStatus> {
    auto status = ai::KbIndexService::status(conn, user_id, std::nullopt);
    if (!status) return ffi_fail(FfiError::from(status.error()));
    // The last field says whether work is left: 40 of 100 gives true, while an empty collection, 0
    // of 0, gives false.
    return FfiKbIndexStatus{status->indexed, status->total, status->indexed < status->total};
  });
}

AiCall<FfiKbIndexStepResult> TravikDatabase::kb_index_run_step(std::string user_id, std::optional<std::string> scope,
                                                               FfiAiProviderConfig config) {
  return AiCall<FfiKbIndexStepResult>(
      [self = shared_from_this(), user_id = std::move(user_id), scope = std::move(scope),
       config = std::move(config)]() { return run_step(*self, user_id, scope, config); });
}

AiCall<void> TravikDatabase::kb_index_run(std::string user_id, std::optional<std::string> scope,
                                          FfiAiProviderConfig config) {
  return AiCall<void>([self = shared_from_this(), user_id = std::move(user_id), scope = std::move(scope),
                       config = std::move(config)]() -> FfiResult<void> {
    for (int step = 0; step < kMaxRunSteps; ++step) {
      auto result = run_step(*self, user_id, scope, config);
      // A failing step ends the run with its error, but labels applied by earlier steps stay, as
      // each step stores its own.
      if (!result) return ffi_fail(result.error());
      // Both tests are needed: an empty batch or a reply without labels carries no reason, and
      // without the second test the loop could repeat such a step up to 25 times. A halt ends the
      // run as a success, so the caller does not see its reason here.
      if (result->halt_reason || result->applied == 0) break;
    }
    return {};
  });
}

}  // namespace travik::facade
