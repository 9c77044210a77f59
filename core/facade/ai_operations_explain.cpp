// Card explanations: plain and personalised, whole or streamed, and the
// cancel of a stream. The card, its deck and its profile are read under the
// database mutex; the model is asked with no lock held.
#include "core/ai/cache.h"
#include "core/ai/card_context.h"
#include "core/ai/explain_prompts.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/ai/store/ai_cache_repo.h"
#include "core/ai/store/tutor_service.h"
#include "core/facade/ai_cache_capacity.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/explain_stream_task.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/card_repo.h"

namespace travik::facade {
namespace {

// Measured in ai::estimated_tokens and spent on the related entries alone; the card's own text is
// not counted against it.
constexpr std::size_t kRelatedBudget = 10000;
// Stands in for the token cap in the cache key when no tutor mode applies. It is not written to
// the model call, but changing it changes every plain key, so plain answers cached under the old
// value would no longer be found.
constexpr std::uint32_t kPlainStreamKeyCap = 4096;

// `related` and `related_ids` grow together, one id for each entry in the text, so the size of the
// list is also the number of entries. The tuning stays neutral unless read_context is given a
// time.
struct ExplainContext {
  Card card;
  std::string related;
  std::vector<std::string> related_ids;
  ai::ModeTuning tuning = ai::mode_tuning(srs::TutorMode::Neutral);
};

// The deck's other cards as numbered entries, in deck order, until the next
// entry would push the estimate over the budget.
void collect_related(const Card& card, const std::vector<Card>& deck_cards, ExplainContext& context) {
  std::size_t total = 0;
  for (const auto& other : deck_cards) {
    // The deck list includes the explained card, which must not appear as its own sibling.
    if (other.id == card.id) continue;
    // Numbered from the ids collected so far and not from the deck position, so skipping the card
    // itself leaves no gap in the numbers.
    std::string entry = ai::sibling_context_entry(other, static_cast<unsigned>(context.related_ids.size() + 1));
    // An entry that lands exactly on the budget is still taken. With 9800 used, an entry of 300
    // would make 10100, so the loop ends there; a shorter card later in the deck is not tried,
    // which keeps the block an unbroken run in deck order.
    if (total + ai::estimated_tokens(entry) > kRelatedBudget) break;
    total += ai::estimated_tokens(entry);
    context.related += entry;
    context.related_ids.push_back(other.id);
  }
}

// The user's card with its related block, and its tutor mode when `now_unix`
// is given.
Result<ExplainContext> read_context(store::Connection conn, const std::string& card_id, const std::string& user_id,
                                    std::optional<std::int64_t> now_unix) {
  auto card = store::CardRepo(conn).find_by_id_for_user(card_id, user_id);
  if (!card) return fail(card.error());
  // Two levels of result: the outer one is a store failure, the inner one is empty when the lookup
  // finds no such card for this user.
  if (!*card) return fail(TravikError::not_found("Card", card_id));
  // The deck id must be read here, before the card is moved into the context below.
  auto deck_cards = store::CardRepo(conn).find_by_deck((*card)->deck_id);
  if (!deck_cards) return fail(deck_cards.error());
  ExplainContext context;
  context.card = std::move(**card);
  // Works on context.card, since the local `card` has been moved from by now.
  collect_related(context.card, *deck_cards, context);
  // Without a time no profile is built, so a plain explanation does not depend on the user's study
  // state.
  if (now_unix) {
    auto profile = ai::TutorService(conn).build_profile(card_id, user_id, *now_unix);
    if (!profile) return fail(profile.error());
    context.tuning = ai::mode_tuning(profile->mode);
  }
  return context;
}

// Reduces the messages to role and content, the only parts of them that enter the cache key.
std::vector<ai::RoleContent> role_content(const std::vector<ai::LlmMessage>& messages) {
  std::vector<ai::RoleContent> pairs;
  for (const auto& message : messages) pairs.emplace_back(message.role, message.content);
  return pairs;
}

// Copies the ids, because the context is only borrowed. Callers pass zeros for figures they do not
// have, and an empty text when it was streamed.
FfiExplainResult result_of(const ExplainContext& context, std::string text, std::uint32_t in, std::uint32_t out,
                           std::int64_t cents) {
  return {std::move(text),
          in,
          out,
          cents,
          static_cast<std::int32_t>(context.related_ids.size()),
          context.related_ids,
          std::string(context.tuning.name)};
}

// One explanation prepared up to the model request.
struct PreparedExplanation {
  ExplainContext context;
  PreparedProvider prepared;
  std::vector<ai::LlmMessage> messages;
  // The temperature and cap used for the key are kept beside it because the key is computed again
  // once the answering model is known; both computations must use the same values.
  float key_temperature = 0.7f;
  std::uint32_t key_cap = kPlainStreamKeyCap;
  std::string key;
  ai::UsageSink usage;  // counts an answer the cache gives
};

}  // namespace

// Reads the context under the lock, prepares the provider and the messages,
// and (personalised) tunes the call to the card's tutor mode.
static FfiResult<PreparedExplanation> prepare_explanation(TravikDatabase& db, const std::string& card_id,
                                                          const std::string& user_id, const FfiAiProviderConfig& config,
                                                          std::optional<std::int64_t> now_unix) {
  auto context =
      db.with_store([&](store::Connection conn) { return lift(read_context(conn, card_id, user_id, now_unix)); });
  if (!context) return ffi_fail(context.error());
  // The provider gets a usage recorder of its own for real model calls. The second one, kept in
  // `usage` below, serves answers that come from the cache and never pass through the provider.
  auto prepared = prepare_ai_provider(config, "explain", "balanced", usage_recorder(db.shared_from_this(), config),
                                      db.ai_http_options());
  if (!prepared) return ffi_fail(prepared.error());
  PreparedExplanation out;
  out.context = std::move(*context);
  out.prepared = std::move(*prepared);
  out.usage = usage_recorder(db.shared_from_this(), config);
  // A view into out.context, so it must be taken after the context has been moved there. It is
  // empty for a plain explanation.
  const std::string_view guidance = now_unix ? out.context.tuning.guidance : std::string_view();
  out.messages = ai::build_explain_messages(out.context.card.front_content, out.context.card.back_content,
                                            out.context.related, guidance);
  // The tuned temperature and cap go both to the call and into the key, so answers made under
  // different tutor modes' settings are not mixed up.
  if (now_unix) {
    out.key_temperature = out.context.tuning.temperature;
    out.key_cap = out.context.tuning.token_cap;
    out.prepared.call.temperature = out.key_temperature;
    out.prepared.call.max_tokens = out.key_cap;
  } else {
    // The plain call keeps the temperature the provider preparation chose, and the key follows it.
    out.key_temperature = static_cast<float>(out.prepared.call.temperature);
  }
  // Hashes the requested model, the message texts, the temperature and the cap. Any edit that
  // alters the messages, be it to the card or to a sibling in the related block, therefore leads
  // to a new key and a fresh answer.
  out.key =
      ai::cache_hash(out.prepared.call.model, role_content(out.messages), false, out.key_temperature, out.key_cap);
  return out;
}

// A failure means the store could not be read; success with an empty optional is an ordinary miss.
static FfiResult<std::optional<ai::CachedResponse>> cached_answer(TravikDatabase& db, const std::string& key) {
  return db.with_store([&](store::Connection conn) {
    return lift(ai::AiCacheRepo(conn, kCacheCapacity).lookup_inner(key, db.clock().utc_now()));
  });
}

// Asks the model on every call: unlike the personalised and streamed forms, it does not look in
// the answer cache or add to it.
AiCall<std::string> TravikDatabase::explain_card(std::string card_id, std::string user_id, FfiAiProviderConfig config) {
  return AiCall<std::string>([self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id),
                              config = std::move(config)]() -> FfiResult<std::string> {
    auto explanation = prepare_explanation(*self, card_id, user_id, config, std::nullopt);
    if (!explanation) return ffi_fail(explanation.error());
    auto& e = *explanation;
    auto response =
        ai::AiRuntime::process().call_blocking([&] { return e.prepared.provider->chat(e.prepared.call, e.messages); });
    if (!response) return ffi_fail(FfiError::from(response.error()));
    return std::move(response->content);
  });
}

AiCall<FfiExplainResult> TravikDatabase::explain_card_personalized(std::string card_id, std::string user_id,
                                                                   FfiAiProviderConfig config, int64_t now_unix) {
  return AiCall<FfiExplainResult>([self = shared_from_this(), card_id = std::move(card_id),
                                   user_id = std::move(user_id), config = std::move(config),
                                   now_unix]() -> FfiResult<FfiExplainResult> {
    auto explanation = prepare_explanation(*self, card_id, user_id, config, now_unix);
    if (!explanation) return ffi_fail(explanation.error());
    auto& e = *explanation;
    auto cached = cached_answer(*self, e.key);
    if (!cached) return ffi_fail(cached.error());
    // A hit skips the model altogether. It is still recorded as usage, under the model that gave
    // the answer, and is returned with a cost of 0.
    if (*cached) {
      const auto& hit = **cached;
      record_cache_hit(e.usage, e.prepared.call.provider, hit.model, "explain", hit.input_tokens, hit.output_tokens);
      return result_of(e.context, hit.response, static_cast<std::uint32_t>(hit.input_tokens),
                       static_cast<std::uint32_t>(hit.output_tokens), 0);
    }
    auto response =
        ai::AiRuntime::process().call_blocking([&] { return e.prepared.provider->chat(e.prepared.call, e.messages); });
    if (!response) return ffi_fail(FfiError::from(response.error()));
    // An empty answer is returned but not cached, so the next request asks the model again.
    if (!response->content.empty()) {
      // The provider may report another model than the one asked for; when it reports none, the
      // requested name is used.
      const std::string model = response->model.empty() ? e.prepared.call.model : response->model;
      const ai::CachedResponse answer{response->content, model, response->finish_reason, 0, 0};
      // Stored under the answering model and, if that differs, under the requested one. If model A
      // is asked and A-2 answers, both keys get the answer; the next request for A looks up e.key
      // and needs that second entry to hit.
      const auto key = ai::cache_hash(model, role_content(e.messages), false, e.key_temperature, e.key_cap);
      // The answer is returned even when it cannot be cached.
      (void)self->with_store([&](store::Connection conn) {
        ai::AiCacheRepo repo(conn, kCacheCapacity);
        (void)repo.store_inner(key, answer, self->clock().utc_now());
        if (key != e.key) (void)repo.store_inner(e.key, answer, self->clock().utc_now());
      });
    }
    return result_of(e.context, std::move(response->content), 0, 0, response->est_usd_cents);
  });
}

// Serves a prepared explanation as a stream: from the cache on the awaiting
// thread, or from the model through a registered, cancellable task.
static FfiResult<std::optional<ai::CachedResponse>> run_stream(const std::shared_ptr<TravikDatabase>& self,
                                                               PreparedExplanation& e,
                                                               const std::shared_ptr<ExplainStreamCallback>& callback,
                                                               const std::string& token) {
  auto cached = cached_answer(*self, e.key);
  if (!cached) return ffi_fail(cached.error());
  if (*cached) {
    const auto& hit = **cached;
    record_cache_hit(e.usage, e.prepared.call.provider, hit.model, "explain", hit.input_tokens, hit.output_tokens);
    // An answer cached before answers were capped is shown capped too.
    if (!hit.response.empty()) callback->on_token(capped_explanation(hit.response));
    // A cached answer arrives as one token call holding the whole text, then the completion. If
    // the cached text is empty, only the completion is sent.
    callback->on_complete(static_cast<std::uint32_t>(hit.input_tokens), static_cast<std::uint32_t>(hit.output_tokens),
                          0);
    // A filled result tells the caller that the cache answered and gives it the token counts; the
    // two returns further down are empty.
    return cached;
  }
  // Handed to the task to save its answer under each key it names. The outcome of the writes is
  // ignored, so a failed write does not fail the stream, and holding `self` keeps the database
  // alive for as long as the task holds this function.
  TryStoreAnswer store = [self](const std::vector<std::string>& keys, const ai::CachedResponse& answer) {
    self->try_with_store([&](store::Connection conn) {
      ai::AiCacheRepo repo(conn, kCacheCapacity);
      for (const auto& key : keys) (void)repo.store_inner(key, answer, self->clock().utc_now());
    });
  };
  // The provider is moved out of `e` and must not be used through it afterwards; the call and
  // messages are copied. Callers read only e.context after this function.
  ExplainStreamRequest request{
      std::move(e.prepared.provider), e.prepared.call, e.messages, e.key_temperature, e.key_cap, e.key};
  auto task = std::make_shared<ExplainStreamTask>(std::move(request), callback, std::move(store));
  // The task's address serves as the id that finish() must repeat. It cannot be reused by another
  // task meanwhile, since `task` holds the object until this function returns.
  const auto stream_id = reinterpret_cast<std::uintptr_t>(task.get());
  // Registered before it starts, so a cancel can never miss it.
  auto registered = self->with_streams(
      [&](ActiveStreams& streams) { return streams.add(token, stream_id, [task] { task->abort(); }); });
  if (!registered) return ffi_fail(registered.error());
  // The task is never started in this case, so it needs no finish(), and the caller still gets
  // success with an empty result.
  if (!*registered) return std::optional<ai::CachedResponse>{};  // cancelled before it began
  task->start(ai::AiRuntime::process());
  // Blocks the awaiting thread until the stream is over. The entry is removed only afterwards,
  // because a cancel finds the abort function through it.
  task->ended().wait();
  (void)self->with_streams([&](ActiveStreams& streams) { streams.finish(token, stream_id); });
  return std::optional<ai::CachedResponse>{};
}

AiCall<void> TravikDatabase::explain_card_stream(std::string card_id, std::string user_id, FfiAiProviderConfig config,
                                                 std::shared_ptr<ExplainStreamCallback> callback, std::string token) {
  return AiCall<void>([self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id),
                       config = std::move(config), callback = std::move(callback),
                       token = std::move(token)]() -> FfiResult<void> {
    // No time is passed, so the plain prompt and the neutral settings are used.
    auto explanation = prepare_explanation(*self, card_id, user_id, config, std::nullopt);
    if (!explanation) return ffi_fail(explanation.error());
    auto served = run_stream(self, *explanation, callback, token);
    if (!served) return ffi_fail(served.error());
    return {};
  });
}

AiCall<FfiExplainResult> TravikDatabase::explain_card_personalized_stream(
    std::string card_id, std::string user_id, FfiAiProviderConfig config,
    std::shared_ptr<ExplainStreamCallback> callback, std::string token, int64_t now_unix) {
  return AiCall<FfiExplainResult>([self = shared_from_this(), card_id = std::move(card_id),
                                   user_id = std::move(user_id), config = std::move(config),
                                   callback = std::move(callback), token = std::move(token),
                                   now_unix]() -> FfiResult<FfiExplainResult> {
    auto explanation = prepare_explanation(*self, card_id, user_id, config, now_unix);
    if (!explanation) return ffi_fail(explanation.error());
    auto served = run_stream(self, *explanation, callback, token);
    if (!served) return ffi_fail(served.error());
    // The text reaches the application through the callbacks only.
    if (*served) {
      // Only a cache hit brings token counts back here. A streamed or cancelled run gives an empty
      // result and is reported with zeros, next to the related ids and the mode name.
      return result_of(explanation->context, "", static_cast<std::uint32_t>((*served)->input_tokens),
                       static_cast<std::uint32_t>((*served)->output_tokens), 0);
    }
    return result_of(explanation->context, "", 0, 0, 0);
  });
}

AiCall<void> TravikDatabase::cancel_explain_stream(std::string token) {
  return AiCall<void>([self = shared_from_this(), token = std::move(token)]() -> FfiResult<void> {
    // An unknown or finished token may give no abort function; the call then does nothing and
    // still succeeds. cancel_generation comes through here as well, so explanation streams and
    // generations share one set of tokens.
    auto abort = self->with_streams([&](ActiveStreams& streams) { return streams.cancel(token); });
    if (!abort) return ffi_fail(abort.error());
    if (*abort) (**abort)();  // outside the lock: the abort takes the stream's own lock
    return {};
  });
}

}  // namespace travik::facade
