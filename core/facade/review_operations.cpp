// The study loop: the ordered queue of a deck, and one answer.
//
// Plugins are consulted under the registry's read lock and never hold the
// database mutex at the same time; a failing, silent or absent plugin (or a
// poisoned registry lock) leaves the result as it would be without plugins.
#include <nlohmann/json.hpp>

#include "core/facade/registry_step.h"
#include "core/facade/streak_result.h"
#include "core/facade/travik_database.h"
#include "core/gamification/day_credit.h"
#include "core/packages/utf8_text.h"
#include "core/srs/rating.h"
#include "core/srs/state_machine.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/services/review_queue_service.h"
#include "core/store/types/bounded_json.h"
#include "core/store/types/calendar.h"
#include "core/store/types/timestamp.h"
#include "core/store/types/uuid.h"

namespace travik::facade {

namespace {

using Json = nlohmann::json;

constexpr int32_t kNewCardInterleave = 5;
constexpr int64_t kMaxOverrideInterval = 36500;

std::string card_payload(const std::string& card_id, const std::string& front, const std::string& back,
                         int32_t interval, const std::string& card_state) {
  return Json{
      {"card_id", card_id}, {"front", front}, {"back", back}, {"interval", interval}, {"card_state", card_state}}
      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string card_payload(const Card& card) {
  return card_payload(card.id, card.front_content, card.back_content, card.interval, card.card_state);
}

// The queue as records, the cards' texts moved rather than copied. The
// stored state words are kept aside for the before-review payload, which
// carries the word as stored.
struct QueuedCards {
  std::vector<FfiCard> cards;
  std::vector<std::string> states;
};

QueuedCards to_queued_cards(std::vector<Card>&& queue) {
  QueuedCards queued;
  queued.cards.reserve(queue.size());
  queued.states.reserve(queue.size());
  for (auto& card : queue) {
    queued.states.push_back(card.card_state);
    queued.cards.push_back(facade::to_ffi(std::move(card)));
  }
  return queued;
}

// A before-review result changes only the string members "front" and "back".
void apply_before_review(const std::string& output, FfiCard& card) {
  Json result = parse_bounded_json_or_discarded(output);
  if (!result.is_object()) return;
  if (auto front = result.find("front"); front != result.end() && front->is_string()) {
    card.front_content = front->get<std::string>();
  }
  if (auto back = result.find("back"); back != result.end() && back->is_string()) {
    card.back_content = back->get<std::string>();
  }
}

// An override counts only as an object whose "interval" is an integer from
// 1 to 36500.
std::optional<int32_t> override_interval(const std::optional<Json>& answer) {
  if (!answer || !answer->is_object()) return std::nullopt;
  auto interval = answer->find("interval");
  if (interval == answer->end() || !interval->is_number_integer()) return std::nullopt;
  int64_t days = interval->is_number_unsigned()
                     ? static_cast<int64_t>(std::min<uint64_t>(interval->get<uint64_t>(), INT64_MAX))
                     : interval->get<int64_t>();
  if (days < 1 || days > kMaxOverrideInterval) return std::nullopt;
  return static_cast<int32_t>(days);
}

srs::Rating to_rating(FfiRating rating) {
  switch (rating) {
    case FfiRating::Again: return srs::Rating::Again;
    case FfiRating::Hard: return srs::Rating::Hard;
    case FfiRating::Good: return srs::Rating::Good;
    case FfiRating::Easy: return srs::Rating::Easy;
  }
  return srs::Rating::Good;
}

// The loaded card with the scheduler's result written in.
Card scheduled_card(const Card& loaded, const srs::ScheduleResult& result, const std::string& now) {
  Card card = loaded;
  card.card_state = std::string(srs::card_state_text(result.card_state));
  card.stability = result.stability;
  card.difficulty = result.difficulty;
  card.interval = result.interval;
  card.due_date = result.due_date;
  card.due_timestamp = result.due_timestamp;
  card.learning_step = result.learning_step;
  card.lapses = result.lapses;
  card.repetitions = result.repetitions;
  if (result.is_leech) card.is_leech = 1;
  if (result.suspended) card.suspended = 1;
  card.last_review = now;
  card.updated_at = now;
  return card;
}

// A plugin's interval replaces the scheduler's for an answer that leaves the
// card in review; the due day follows from the day of the answer. (A card in
// a learning state is found by its due time, which an interval in days
// cannot give, so no override applies there.)
void apply_override(Card& card, int32_t interval, const std::string& now) {
  if (card.card_state != "review") return;
  card.interval = interval;
  auto day = parse_date(std::string_view(now).substr(0, 10));
  if (!day) return;
  card.due_date = format_date(civil_from_days(days_from_civil(*day) + interval));
  card.due_timestamp.reset();
}

Review review_row(const std::string& card_id, const std::string& user_id, FfiRating rating, const Card& before,
                  const Card& after, const std::string& now, int32_t duration_ms) {
  Review review;
  review.id = new_uuid_v4();
  review.card_id = card_id;
  review.user_id = user_id;
  review.rating = rating_text(rating);
  review.ease_factor_before = before.ease_factor;
  review.ease_factor_after = after.ease_factor;
  review.interval_before = before.interval;
  review.interval_after = after.interval;
  review.duration_ms = duration_ms;
  review.reviewed_at = now;
  return review;
}

// Loads a card of one of the user's decks. A card of someone else's deck
// reads as missing: the write would change nothing, and no review row may be
// logged for it.
Result<Card> load_own_card(store::Connection conn, const std::string& card_id, const std::string& user_id) {
  auto card = store::CardRepo(conn).find_by_id_for_user(card_id, user_id);
  if (!card) return fail(card.error());
  if (!*card) return fail(TravikError::not_found("Card", card_id));
  return std::move(**card);
}

}  // namespace

FfiResult<std::vector<FfiCard>> TravikDatabase::get_due_cards(const std::string& deck_id, const std::string& user_id,
                                                              const std::string& today, const std::string& now_ts) {
  if (deck_id.empty()) return ffi_fail(FfiError::invalid_input("deck_id cannot be empty"));

  auto queue = with_store([&](store::Connection conn) -> FfiResult<std::vector<Card>> {
    auto built = store::ReviewQueueService(conn).build_deck_queue(deck_id, user_id, today, now_ts);
    if (!built) return ffi_fail(FfiError::from(built.error()));
    return std::move(*built).into_ordered(kNewCardInterleave);
  });
  if (!queue) return ffi_fail(queue.error());

  QueuedCards queued = to_queued_cards(std::move(*queue));

  // The queue is served without the plugins' changes when the registry
  // cannot be read.
  auto before_review = read_registry([&](const plugins::HookRegistry& registry) {
    if (registry.count_for(plugins::HookType::OnBeforeReview) == 0) return;
    for (size_t i = 0; i < queued.cards.size(); ++i) {
      FfiCard& card = queued.cards[i];
      auto output = registry.waterfall_before_review(
          card_payload(card.id, card.front_content, card.back_content, card.interval, queued.states[i]));
      if (output) apply_before_review(*output, card);
    }
  });
  report_registry_step(before_review, "before-review hooks for deck " + packages::debug_quoted(deck_id));
  keep_plugin_stops();
  return std::move(queued.cards);
}

FfiResult<FfiReviewResult> TravikDatabase::submit_review(const std::string& card_id, FfiRating rating,
                                                         const std::string& user_id, const std::string& now,
                                                         int32_t duration_ms) {
  if (card_id.empty()) return ffi_fail(FfiError::invalid_input("card_id cannot be empty"));

  struct Loaded {
    Card card;
    UserPreferences preferences;
  };
  auto loaded = with_store([&](store::Connection conn) -> Result<Loaded> {
    auto card = load_own_card(conn, card_id, user_id);
    if (!card) return fail(card.error());
    auto preferences = store::PrefsRepo(conn).find_by_user(user_id);
    if (!preferences) return fail(preferences.error());
    return Loaded{std::move(*card), preferences->value_or(store::default_preferences(user_id))};
  });
  if (!loaded) return ffi_fail(loaded.error());
  if (!*loaded) return ffi_fail(FfiError::from(loaded->error()));
  const Card& card = (*loaded)->card;
  srs::Rating grade = to_rating(rating);

  std::optional<Json> override_answer;
  // The answer is scheduled as given when the registry cannot be read.
  auto review_override = read_registry([&](const plugins::HookRegistry& registry) {
    if (registry.count_for(plugins::HookType::OnReviewOverride) == 0) return;
    std::string context = Json{{"rating", rating_text(rating)}}.dump();
    auto answer = registry.filter_review_override(card_payload(card), context);
    if (!answer || !*answer) return;
    Json parsed = parse_bounded_json_or_discarded(**answer);
    if (!parsed.is_discarded()) override_answer = std::move(parsed);
  });
  report_registry_step(review_override, "review override hooks for card " + packages::debug_quoted(card_id));
  keep_plugin_stops();

  auto settings = scheduler_settings_->settings_for((*loaded)->preferences);
  if (!settings) return ffi_fail(FfiError::from(settings.error()));
  // Schedules an answer to `base`; pure, so it can run again on a fresher copy.
  auto schedule = [&](const Card& base) -> Result<Card> {
    auto result = srs::schedule_review(base, grade, **settings, duration_ms, now);
    if (!result) return fail(result.error());
    Card next = scheduled_card(base, *result, now);
    if (auto interval = override_interval(override_answer)) apply_override(next, *interval, now);
    return next;
  };
  auto first = schedule(card);
  if (!first) return ffi_fail(FfiError::from(first.error()));

  // The card, its review row and the credit of the local day the answer
  // falls on are written together, so a stored answer never leaves its day
  // uncounted, however the session ends. The card is read again inside the
  // transaction: when another answer changed it since the first read, this
  // answer is scheduled on the fresh copy so neither is lost.
  const std::optional<int64_t> answered_at = parse_timestamp(now);
  std::optional<gamification::StreakResult> day_credit;
  auto stored = with_store([&](store::Connection conn) -> Result<Card> {
    auto tx = store::Transaction::begin(conn);
    if (!tx) return fail(tx.error());
    auto current = load_own_card(conn, card_id, user_id);
    if (!current) return fail(current.error());
    Card written = *first;
    if (*current != card) {
      auto again = schedule(*current);
      if (!again) return fail(again.error());
      written = std::move(*again);
    }
    if (auto status = store::CardRepo(conn).update_answer(written, user_id); !status) return fail(status.error());
    Review review = review_row(card_id, user_id, rating, *current, written, now, duration_ms);
    if (auto status = store::ReviewRepo(conn).create(review); !status) return fail(status.error());
    if (answered_at) {
      auto credit = gamification::credit_study_day(conn, user_id, local_date_of(*answered_at));
      if (!credit) return fail(credit.error());
      day_credit = std::move(*credit);
    }
    if (auto status = tx->commit(); !status) return fail(status.error());
    return written;
  });
  if (!stored) return ffi_fail(stored.error());
  if (!*stored) return ffi_fail(FfiError::from(stored->error()));
  const Card& written = **stored;

  // The review is stored: a registry that cannot be read only misses the tap.
  auto after_review = read_registry([&](const plugins::HookRegistry& registry) {
    if (registry.count_for(plugins::HookType::OnAfterReview) == 0) return;
    registry.tap_after_review(Json{
        {"card_id", card_id},
        {"rating", rating_text(rating)},
        {"new_interval", written.interval},
        {"reviewed_at", now}}.dump(-1, ' ', false, Json::error_handler_t::replace));
  });
  report_registry_step(after_review, "after-review tap for card " + packages::debug_quoted(card_id));
  keep_plugin_stops();

  return FfiReviewResult{card_id,
                         card_state_from_text(written.card_state),
                         written.interval,
                         written.ease_factor,
                         written.due_date.value_or(""),
                         written.stability,
                         written.difficulty,
                         day_credit ? std::optional(to_ffi(*day_credit)) : std::nullopt};
}

}  // namespace travik::facade
