// The knowledge-graph explanation: a failing card taught over the cards of
// its deck that share its theme, its theme's statistics and its tutor
// profile, with at most one of its pictures. Reads under the database
// mutex; the picture and the model are waited for with no lock held.
#include "core/ai/card_context.h"
#include "core/ai/explain_prompts.h"
#include "core/ai/kg_prompts.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/ai/store/ai_cache_repo.h"
#include "core/ai/store/kg_siblings.h"
#include "core/ai/store/tutor_service.h"
#include "core/ai/vision.h"
#include "core/ai/vision_image.h"
#include "core/facade/ai_cache_capacity.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/card_repo.h"

namespace travik::facade {
namespace {

// Upper bound on the summed token estimates of the sibling entries put into the prompt.
constexpr std::size_t kSiblingBudget = 10000;

// Holds all that the explanation needs from the store, as owned values, so that the messages can
// be built after the database has been released. The sibling at index i of sibling_ids is the one
// numbered i + 1 in sibling_block.
struct GraphContext {
  Card card;
  std::string sibling_block;
  std::vector<std::string> sibling_ids;
  std::string theme_stats;
  std::string weak_point;
  // The neutral tuning is only a starting value; read_graph replaces it with that of the card's
  // own mode before it succeeds.
  ai::ModeTuning tuning = ai::mode_tuning(srs::TutorMode::Neutral);
};

Result<GraphContext> read_graph(store::Connection conn, const std::string& card_id, const std::string& user_id,
                                std::int64_t now_unix) {
  auto card = store::CardRepo(conn).find_by_id_for_user(card_id, user_id);
  if (!card) return fail(card.error());
  // The lookup has two layers: a failed query is passed on as its own error, while a query that
  // finds no card for this user becomes not_found.
  if (!*card) return fail(TravikError::not_found("Card", card_id));
  GraphContext context;
  context.card = std::move(**card);
  auto theme = ai::kb_theme_grouped_siblings(conn, context.card);
  if (!theme) return fail(theme.error());
  std::size_t total = 0;
  for (const Card& sibling : theme->siblings) {
    // Numbers start at 1 and have no gaps, because the block and the id list grow together.
    std::string entry = ai::sibling_context_entry(sibling, static_cast<unsigned>(context.sibling_ids.size() + 1));
    total += ai::estimated_tokens(entry);
    // The first entry that would pass the budget ends the list, even if a later one were small
    // enough. With estimates of 6000, 3000 and 2000 the totals are 6000, 9000 and 11000, so two
    // siblings are kept; a total of exactly 10000 still fits. If the first entry alone is too
    // large, the block stays empty.
    if (total > kSiblingBudget) break;
    context.sibling_block += entry;
    context.sibling_ids.push_back(sibling.id);
  }
  // The statistics cover all siblings of the theme, including those the budget left out of the
  // block.
  context.theme_stats = ai::kb_theme_stats(theme->theme_tags, theme->siblings);
  auto profile = ai::TutorService(conn).build_profile(card_id, user_id, now_unix);
  if (!profile) return fail(profile.error());
  const auto& signals = profile->signals;
  context.weak_point = ai::weak_point_line(profile->mode, signals.lapses, signals.stability, signals.retrievability,
                                           signals.last_rating);
  context.tuning = ai::mode_tuning(profile->mode);
  return context;
}

// The first picture of the front that loads, else of the back; at most one.
std::vector<std::string> first_image(const Card& card, const std::string& media_dir) {
  for (const std::string* side : {&card.front_content, &card.back_content}) {
    for (const std::string& src : ai::collect_image_srcs(*side)) {
      // A picture that fails to load is passed over and the next one tried, so a broken picture
      // does not fail the explanation.
      if (auto image = ai::load_vision_image(src, media_dir)) return {std::move(*image)};
    }
  }
  return {};
}

// Builds the answer for both a cache hit and a fresh reply. The sibling count is derived from the
// id list, so the two agree.
FfiExplainResult result_of(const GraphContext& context, std::string text, std::int64_t in, std::int64_t out,
                           std::int64_t cents) {
  return {std::move(text),
          static_cast<std::uint32_t>(in),
          static_cast<std::uint32_t>(out),
          cents,
          static_cast<std::int32_t>(context.sibling_ids.size()),
          context.sibling_ids,
          std::string(context.tuning.name)};
}

}  // namespace

AiCall<FfiExplainResult> TravikDatabase::explain_card_knowledge_graph(std::string card_id, std::string user_id,
                                                                      FfiAiProviderConfig config, int64_t now_unix) {
  // The call owns its arguments and a shared reference to the database, so both outlive the
  // caller's scope for as long as the call exists.
  return AiCall<FfiExplainResult>([self = shared_from_this(), card_id = std::move(card_id),
                                   user_id = std::move(user_id), config = std::move(config),
                                   now_unix]() -> FfiResult<FfiExplainResult> {
    auto context =
        self->with_store([&](store::Connection conn) { return lift(read_graph(conn, card_id, user_id, now_unix)); });
    if (!context) return ffi_fail(context.error());
    auto prepared =
        prepare_ai_provider(config, "explain", "balanced", usage_recorder(self, config), self->ai_http_options());
    if (!prepared) return ffi_fail(prepared.error());
    const ai::ModeTuning& tuning = context->tuning;
    // The same cap and temperature go into the cache key below, so answers made under different
    // tunings do not share an entry.
    prepared->call.max_tokens = tuning.token_cap;
    prepared->call.temperature = tuning.temperature;

    auto& runtime = ai::AiRuntime::process();
    const auto images = runtime.call_blocking([&] { return first_image(context->card, self->media_dir()); });
    const auto messages =
        ai::build_kg_messages(context->card.front_content, context->card.back_content, context->weak_point,
                              context->sibling_block, context->theme_stats, tuning.guidance, images);
    const auto pairs = ai::explain_cache_pairs(messages);
    // Only the model varies between keys, because the model that answers may differ from the one
    // requested.
    const auto key_for = [&](const std::string& model) {
      return ai::cache_hash(model, pairs, false, tuning.temperature, tuning.token_cap);
    };
    const std::string lookup_key = key_for(prepared->call.model);
    auto cached = self->with_store([&](store::Connection conn) {
      return lift(ai::AiCacheRepo(conn, kCacheCapacity).lookup_inner(lookup_key, self->clock().utc_now()));
    });
    // A failed lookup ends the call, unlike a failed store further down.
    if (!cached) return ffi_fail(cached.error());
    if (*cached) {
      record_cache_hit(usage_recorder(self, config), prepared->call.provider, (*cached)->model, "explain",
                       (*cached)->input_tokens, (*cached)->output_tokens);
      // The cost is 0 because no model was called for this answer.
      return result_of(*context, (*cached)->response, (*cached)->input_tokens, (*cached)->output_tokens, 0);
    }

    auto reply = runtime.call_blocking([&] { return prepared->provider->chat(prepared->call, messages); });
    if (!reply) return ffi_fail(FfiError::from(reply.error()));
    // An empty reply is returned but not cached, so a later request asks the model again.
    if (!reply->content.empty()) {
      const std::string model = reply->model.empty() ? prepared->call.model : reply->model;
      const ai::CachedResponse entry{reply->content, model, reply->finish_reason, 0, 0};
      const std::string store_key = key_for(model);
      // The explanation is returned even when it cannot be cached.
      (void)self->with_store([&](store::Connection conn) {
        ai::AiCacheRepo repo(conn, kCacheCapacity);
        (void)repo.store_inner(store_key, entry, self->clock().utc_now());
        // If "a" was requested and the reply names "b", the entry is stored under both keys. The
        // next request looks under "a" and would miss if only "b" had been written.
        if (store_key != lookup_key) (void)repo.store_inner(lookup_key, entry, self->clock().utc_now());
      });
    }
    // The text is moved out only now, after the cache entry has been made from it.
    return result_of(*context, std::move(reply->content), 0, 0, reply->est_usd_cents);
  });
}

}  // namespace travik::facade
