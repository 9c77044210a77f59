/*
 * Turns a stored document into drafted cards and puts them in the inbox. The source is read first,
 * then one of two paths drafts: the direct one makes a single model call backed by the answer
 * cache, the gateway one plans and then drafts concept by concept. Both yield the same Drafted
 * record, which is saved and returned in the facade's form. The database is entered in short
 * separate stretches, so its lock is not held by this code while a model is answering. A stop
 * request is looked at between the steps and ends the run without saving drafts.
 */
#include "core/facade/generation_worker.h"

#include <algorithm>
#include <limits>

#include "core/ai/cache.h"
#include "core/ai/card_drafting.h"
#include "core/ai/gateway_client.h"
#include "core/ai/generated_media.h"
#include "core/ai/metered_provider.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/ai/store/ai_cache_repo.h"
#include "core/ai/store/ai_repo.h"
#include "core/ai/store/ai_service.h"
#include "core/ai/store/card_generator_service.h"
#include "core/ai/store/card_html_sanitizer.h"
#include "core/ai/store/generation_source.h"
#include "core/ai/text_util.h"
#include "core/ai/untrusted.h"
#include "core/facade/ai_cache_capacity.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/uuid.h"

namespace travik::facade {
namespace {

// Enters the cache key and is not passed to the call here. A changed value gives different keys,
// so answers cached earlier are no longer found.
constexpr std::uint32_t kDirectKeyTokenLimit = 4096;
constexpr std::size_t kDeckContextChars = 120;
constexpr const char* kImageModel = "black-forest-labs/FLUX-2-klein-9b";
constexpr const char* kDirectInstruction = "Generate an appropriate number of cards based on the content.";

struct GenerationSource {
  std::string text;
  std::string deck_name;
};

// Everything the model calls need, read in one stretch under the lock.
Result<GenerationSource> read_source(store::Connection conn, const GenerationRequest& request) {
  auto document = ai::AiRepo(conn).get_document(request.document_id, request.user_id);
  if (!document) return fail(document.error());
  if (!*document) return fail(TravikError::not_found("Document", request.document_id));
  auto deck = store::DeckRepo(conn).find_by_id(request.deck_id);
  if (!deck) return fail(deck.error());
  // The document query takes the user id, but the deck is found by its id alone, so the owner is
  // compared here. Another user's deck gives the same error as a missing one.
  if (!*deck || (*deck)->user_id != request.user_id) return fail(TravikError::not_found("Deck", request.deck_id));
  auto chunks = ai::AiRepo(conn).get_chunks_by_document(request.document_id, request.user_id);
  if (!chunks) return fail(chunks.error());
  GenerationSource source{ai::join_source_chunks(*chunks), (*deck)->name};
  // Checked before any model call, so a document without text costs nothing.
  if (source.text.empty()) {
    return fail(TravikError::invalid_input("Document " + request.document_id + " has no text to generate cards from"));
  }
  return source;
}

// The deck's name on one line, trimmed, at most 120 characters.
std::string deck_context(std::string name) {
  // Line breaks become spaces before the trim, so one at either end is trimmed away: "Bio\nCell\n"
  // becomes "Bio Cell". A "\r\n" inside the name leaves two spaces.
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return std::string(ai::first_code_points(ai::trim_unicode_ws(name), kDeckContextChars));
}

std::vector<ai::RoleContent> role_content(const std::vector<ai::LlmMessage>& messages) {
  std::vector<ai::RoleContent> pairs;
  for (const auto& message : messages) pairs.emplace_back(message.role, message.content);
  return pairs;
}

// What either path hands to save_drafts. The gateway path fills just the cards and leaves the
// cost, the counts and the flag at their defaults.
struct Drafted {
  std::vector<ai::GeneratedCard> cards;
  std::int64_t est_usd_cents = 0;
  std::size_t drafted_in_answer = 0;  // the direct path's answer, before the cap
  std::size_t unreadable = 0;         // cards of that answer that could not be read
  bool fields_cut = false;
};

// Saturates instead of wrapping: 4294967296 becomes 4294967295, not 0.
std::uint32_t as_count(std::size_t n) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// A generation answer is read up to its byte bound and no further; the
// request's own stop, when it has one, is under the facade's.
ai::HttpClientOptions card_answer_http(const TravikDatabase& db, const GenerationRequest& request) {
  ai::HttpClientOptions http = db.ai_http_options();
  // draft_direct recognises an overlong answer by the error text made from this same constant, so
  // the two must stay the same.
  http.body_limit = ai::kCardAnswerByteLimit;
  if (request.stop) http.stop = request.stop;
  return http;
}

// A request without a stop object counts as not stopped.
bool stopped(const GenerationRequest& request) { return request.stop && request.stop->stopped(); }

FfiError cancelled() { return FfiError::invalid_input(kGenerationCancelled); }

FfiError unreadable_answer() { return FfiError::from(TravikError::ai_generation(kUnreadableCardAnswer)); }

// Looks in the cache, else asks the model once and caches a usable answer.
FfiResult<Drafted> draft_direct(TravikDatabase& db, const GenerationRequest& request, const std::string& source) {
  auto prepared =
      prepare_ai_provider(request.config, "cardgen", effort_text(request.effort),
                          usage_recorder(db.shared_from_this(), request.config), card_answer_http(db, request));
  if (!prepared) return ffi_fail(prepared.error());
  const std::vector<ai::LlmMessage> messages{
      {"system", ai::card_generation_prompt(kDirectInstruction), {}},
      {"user", ai::wrap_untrusted("Document to generate flashcards from", source), {}}};
  const auto temperature = static_cast<float>(prepared->call.temperature);
  // One function builds the look-up and the store key, so they can differ in the model name alone.
  // The messages contain the source text, so an edited document gets a new key.
  const auto key_for = [&](const std::string& model) {
    return ai::cache_hash(model, role_content(messages), true, temperature, kDirectKeyTokenLimit);
  };
  const std::string lookup_key = key_for(prepared->call.model);
  auto cached = db.with_store([&](store::Connection conn) {
    return lift(ai::AiCacheRepo(conn, kCacheCapacity).lookup_inner(lookup_key, db.clock().utc_now()));
  });
  if (!cached) return ffi_fail(cached.error());
  if (*cached) {
    // A cached answer that does not parse or holds no cards is passed over, and the model is asked
    // as if nothing had been found.
    auto answer = ai::parse_card_answer((*cached)->response);
    if (answer && !answer->cards.empty()) {
      record_cache_hit(usage_recorder(db.shared_from_this(), request.config), prepared->call.provider, (*cached)->model,
                       "cardgen", (*cached)->input_tokens, (*cached)->output_tokens);
      // The cost is 0 because no model call was made; the counts are taken from parsing the cached
      // text again.
      return Drafted{std::move(answer->cards), 0, answer->drafted, answer->unreadable, answer->field_cut};
    }
  }
  // The lambda may capture locals by reference because this call waits for its result.
  auto reply =
      ai::AiRuntime::process().call_blocking([&] { return prepared->provider->chat_json(prepared->call, messages); });
  // Comes before the error check: a transfer broken off by the stop can also come back as a failed
  // reply, and the caller should see a cancellation. A reply that arrived in spite of the stop is
  // dropped uncached.
  if (stopped(request)) return ffi_fail(cancelled());
  if (!reply) {
    // The reply's error is told apart by the end of its message. An overlong answer becomes a card
    // generation error, while other failures keep their own kind.
    const bool too_long = reply.error().message().ends_with(ai::body_limit_text(ai::kCardAnswerByteLimit));
    return ffi_fail(too_long ? FfiError::from(TravikError::ai_generation(kOverlongCardAnswer))
                             : FfiError::from(reply.error()));
  }
  auto answer = ai::parse_card_answer(reply->content);
  if (!answer) return ffi_fail(unreadable_answer());
  Drafted drafted{std::move(answer->cards), reply->est_usd_cents, answer->drafted, answer->unreadable,
                  answer->field_cut};
  // A cut answer is not kept whole in the cache either.
  if (drafted.cards.empty() || answer->cut) return drafted;
  // The model named in the reply may differ from the one asked for. If "a" was requested and the
  // reply names "a-2", the entry is stored under the keys of both: later look-ups hash the
  // configured name "a" and would miss an entry kept under "a-2" alone.
  const std::string model = reply->model.empty() ? prepared->call.model : reply->model;
  const ai::CachedResponse entry{reply->content, model, reply->finish_reason, 0, 0};
  const std::string store_key = key_for(model);
  // The cards are drafted even when the answer cannot be cached.
  (void)db.with_store([&](store::Connection conn) {
    ai::AiCacheRepo repo(conn, kCacheCapacity);
    (void)repo.store_inner(store_key, entry, db.clock().utc_now());
    if (store_key != lookup_key) (void)repo.store_inner(lookup_key, entry, db.clock().utc_now());
  });
  return drafted;
}

FfiResult<Drafted> draft_through_gateway(TravikDatabase& db, const GenerationRequest& request,
                                         const GenerationSource& source) {
  // Without a key the run ends here with the sign-in message, before any route or provider is set
  // up.
  if (request.config.api_key.empty()) return ffi_fail(FfiError::invalid_input(kSignInForCloudAi));
  // Planning and drafting are routed separately, so each may have its own provider, model and
  // token cap.
  const auto planning = ai::CardGeneratorService::resolve_cloud_route(ai::AiFeature::CardOrchestration);
  const auto drafting = ai::CardGeneratorService::resolve_cloud_route(ai::AiFeature::CardGeneration);
  const std::string context = deck_context(source.deck_name);
  const std::string media_dir = db.media_dir();
  const FfiAiProviderConfig config = request.config;
  const ai::UsageSink usage = usage_recorder(db.shared_from_this(), config);
  // The whole run (one planning call, one call per concept, diagrams) is
  // long: it runs on a blocking worker, never on the loop thread.
  auto outcomes = ai::AiRuntime::process().call_blocking([&]() -> Result<std::vector<ai::DraftOutcome>> {
    // The providers, their metered wrappers and the image provider live on this lambda's stack,
    // and the run holds plain pointers to some of them. They must therefore be declared before
    // plan_and_draft is called and outlive it.
    const ai::GatewayProvider planning_gateway(planning.provider, planning.token_cap, "card_orchestration", "balanced",
                                               ai::HttpClient(card_answer_http(db, request)), config.renew_api_key);
    const ai::GatewayProvider drafting_gateway(drafting.provider, drafting.token_cap, "cardgen", "balanced",
                                               ai::HttpClient(card_answer_http(db, request)), config.renew_api_key);
    // The wrappers report usage under the same feature names as the gateways they wrap, so
    // planning and drafting are counted apart.
    const ai::MeteredProvider planner(planning_gateway, "gateway", "card_orchestration", usage);
    const ai::MeteredProvider drafter(drafting_gateway, "gateway", "cardgen", usage);
    // Starts again from the plain options, because the byte bound set for card answers is not
    // meant for pictures; the request's stop still has to be carried over.
    ai::HttpClientOptions image_http = db.ai_http_options();
    if (request.stop) image_http.stop = request.stop;
    const ai::GatewayImageProvider images(config.base_url, config.api_key, kImageModel, ai::HttpClient(image_http),
                                          config.renew_api_key);
    ai::DraftingRun run;
    run.source_text = source.text;
    run.deck_context = context;
    run.settings.model = planning.model;
    run.call.provider = "gateway";
    run.call.base_url = config.base_url;
    // The shared call settings name the planning model; the drafting model travels in a field of
    // its own.
    run.call.model = planning.model;
    run.call.api_key = config.api_key;
    run.call.temperature = 0.0;
    run.planner = &planner;
    run.drafting_model = drafting.model;
    run.drafter = &drafter;
    run.media_dir = media_dir;
    run.images = &images;
    return ai::plan_and_draft(run);
  });
  // As on the direct path, a stop takes precedence over whatever error or result the run ended
  // with.
  if (stopped(request)) return ffi_fail(cancelled());
  if (!outcomes) return ffi_fail(FfiError::from(outcomes.error()));
  Drafted drafted;
  for (auto& outcome : *outcomes) {
    // A concept that gave no card, or one with a blank front, is skipped and the rest are kept, so
    // a partly failed run still returns its usable cards.
    if (!outcome.card || ai::trim_unicode_ws(outcome.card->front).empty()) continue;
    drafted.cards.push_back(std::move(*outcome.card));
  }
  return drafted;
}

// Stores the drafts in the inbox (cleaned there) and returns them as stored.
// Pictures of the source document named by bare file name are pointed at
// the media folder first.
FfiResult<std::vector<FfiGeneratedCard>> save_drafts(TravikDatabase& db, const GenerationRequest& request,
                                                     const std::string& source, Drafted drafted) {
  const auto visuals = ai::visual_names(source);
  std::vector<ai::PendingCard> rows;
  rows.reserve(drafted.cards.size());
  for (auto& card : drafted.cards) {
    // The id is made here, before saving, so the inbox row and the returned card share it. The
    // texts are rewritten into new strings, and only the card type is moved out of the draft.
    rows.push_back(ai::PendingCard{new_uuid_v4(), request.user_id, request.deck_id, request.document_id,
                                   ai::point_visuals_at_media(card.front, visuals),
                                   ai::point_visuals_at_media(card.back, visuals), std::move(card.card_type), true});
  }
  // No drafts is a success with an empty list, and the database is not entered.
  if (rows.empty()) return std::vector<FfiGeneratedCard>{};
  // The rows go to the service in a single call; if it fails, the error is returned and no card is
  // reported.
  auto saved =
      db.with_store([&](store::Connection conn) { return lift(ai::AiService(conn).save_pending_cards(rows)); });
  if (!saved) return ffi_fail(saved.error());
  std::vector<FfiGeneratedCard> cards;
  cards.reserve(rows.size());
  // The rows still hold the text from before the inbox cleaned it, so the sanitizer is applied
  // here too. The cost and counts belong to the whole answer and are repeated on each card: three
  // cards from a 5 cent answer each carry 5, so adding them up would give 15.
  for (const auto& row : rows) {
    // As the inbox stored them.
    cards.push_back(FfiGeneratedCard{row.id, ai::sanitize_card_html(row.front_content),
                                     ai::sanitize_card_html(row.back_content), row.card_type, true,
                                     drafted.est_usd_cents, as_count(drafted.drafted_in_answer),
                                     as_count(drafted.unreadable), drafted.fields_cut});
  }
  return cards;
}

}  // namespace

// The stop is checked on entry and again right before saving; once saving has begun it is no
// longer looked at, so the cards are stored and returned.
FfiResult<std::vector<FfiGeneratedCard>> generate_drafts(TravikDatabase& db, const GenerationRequest& request) {
  if (stopped(request)) return ffi_fail(cancelled());
  auto source = db.with_store([&](store::Connection conn) { return lift(read_source(conn, request)); });
  if (!source) return ffi_fail(source.error());
  // The provider name "gateway" selects the planned run; any other name takes the direct path,
  // which needs the text but not the deck's name.
  auto drafted = request.config.provider == "gateway" ? draft_through_gateway(db, request, *source)
                                                      : draft_direct(db, request, source->text);
  if (!drafted) return ffi_fail(drafted.error());
  if (stopped(request)) return ffi_fail(cancelled());
  return save_drafts(db, request, source->text, std::move(*drafted));
}

}  // namespace travik::facade
