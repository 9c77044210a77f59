#include "core/packages/services/history_replay.h"

#include <fmt/format.h>

#include <cstdio>
#include <unordered_set>

#include "core/packages/json_text.h"
#include "core/srs/fsrs.h"
#include "core/srs/optimizer.h"
#include "core/srs/sm2_replay.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/timestamp.h"

namespace travik::packages {

namespace {

constexpr double kSecondsPerDay = 86400.0;

UserPreferences load_preferences(ImportContext& context) {
  auto found = store::PrefsRepo(context.conn).find_by_user(context.user_id);
  if (!found) {
    context.result.errors.push_back(
        fmt::format("FSRS replay: failed to load preferences, using defaults: {}", found.error().display()));
    return store::default_preferences(context.user_id);
  }
  return found->value_or(store::default_preferences(context.user_id));
}

// Replays one card; its training records are appended to `records`.
void replay_card(ImportContext& context, const std::string& card_id, const UserPreferences& preferences,
                 std::vector<srs::ReplayedReview>& records) {
  auto reviews = store::ReviewRepo(context.conn).find_by_card_chronological(card_id);
  if (!reviews) {
    context.result.errors.push_back(
        fmt::format("FSRS replay: failed to load reviews for card {}: {}", card_id, reviews.error().display()));
    return;
  }
  if (reviews->empty()) return;
  auto history = history_for_fit(*reviews);
  if (!history.empty()) {
    auto replayed = srs::replay_card_history(history);
    records.insert(records.end(), replayed.begin(), replayed.end());
  }
  store::CardRepo cards(context.conn);
  auto card = cards.find_by_id(card_id);
  if (!card) {
    context.result.errors.push_back(
        fmt::format("FSRS replay: failed to load card {}: {}", card_id, card.error().display()));
    return;
  }
  if (!*card) return;
  Card& replayed = **card;
  if (auto ok = srs::replay_sm2_history(replayed, *reviews, preferences); !ok) {
    context.result.errors.push_back(fmt::format("FSRS replay failed for card {}: {}", card_id, ok.error().display()));
    return;
  }
  store::CardSchedule schedule{.stability = replayed.stability,
                               .difficulty = replayed.difficulty,
                               .interval = replayed.interval,
                               .due_date = replayed.due_date,
                               .due_timestamp = replayed.due_timestamp,
                               .lapses = replayed.lapses,
                               .repetitions = replayed.repetitions,
                               .card_state = replayed.card_state,
                               .last_review = replayed.last_review};
  if (auto ok = cards.update_schedule(card_id, schedule, context.user_id); !ok) {
    context.result.errors.push_back(
        fmt::format("FSRS schedule persist failed for card {}: {}", card_id, ok.error().display()));
  }
}

std::string weights_json(const srs::Weights& weights) {
  std::string text = "[";
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (i > 0) text += ',';
    text += format_json_float(weights[i]);
  }
  return text + "]";
}

void personalize(ImportContext& context, const std::vector<srs::ReplayedReview>& replayed,
                 const UserPreferences& replay_preferences) {
  if (replayed.size() < kMinPersonalizationRecords) {
    std::fprintf(stderr, "%s\n",
                 fmt::format("[import] FSRS personalization skipped: {} imported reviews (need {} to optimize "
                             "scheduling)",
                             replayed.size(), kMinPersonalizationRecords)
                     .c_str());
    return;
  }
  auto records = srs::prepare_review_records(replayed);
  auto fitted = srs::optimize_parameters(records, srs::OptimizerConfig{100, 100, 0.01});
  if (!fitted) {
    context.result.errors.push_back(fmt::format(
        "FSRS personalization: optimizer failed, keeping default weights: {}", fitted.error().display()));
    return;
  }
  std::string text = weights_json(fitted->parameters);
  if (!srs::parse_params(text)) {
    context.result.errors.push_back("FSRS personalization: optimized weights failed validation, keeping defaults");
    return;
  }
  store::PrefsRepo prefs(context.conn);
  UserPreferences preferences = replay_preferences;
  if (auto stored = prefs.find_by_user(context.user_id); !stored) {
    context.result.errors.push_back(fmt::format(
        "FSRS personalization: failed to load prefs for save, using defaults: {}", stored.error().display()));
  } else if (*stored) {
    preferences = **stored;
  }
  preferences.fsrs_parameters = text;
  if (auto saved = prefs.upsert(preferences); !saved) {
    context.result.errors.push_back(
        fmt::format("FSRS personalization: failed to persist optimized weights: {}", saved.error().display()));
  }
}

}  // namespace

std::vector<srs::HistoryEntry> history_for_fit(const std::vector<Review>& reviews) {
  std::vector<srs::HistoryEntry> history;
  std::optional<std::int64_t> previous;
  for (const Review& review : reviews) {
    auto rating = srs::parse_history_rating(review.rating);
    if (!rating) continue;
    std::optional<std::int64_t> time = review.reviewed_at ? parse_timestamp(*review.reviewed_at) : std::nullopt;
    double elapsed = 0.0;
    if (time && previous && *time > *previous) elapsed = static_cast<double>(*time - *previous) / kSecondsPerDay;
    if (time) previous = time;
    history.push_back({elapsed, *rating});
  }
  return history;
}

void replay_and_personalize(ImportContext& context) {
  if (context.maps.card_ids.empty()) return;
  UserPreferences preferences = load_preferences(context);
  std::unordered_set<std::string> seen;
  std::vector<srs::ReplayedReview> replayed;
  // One transaction for the whole replay: a commit per card would cost a
  // WAL append per card. A card whose write fails is reported and skipped
  // (SQLite undoes only that statement); when the transaction cannot be
  // opened, the writes go through one by one as before.
  auto batch = store::Transaction::begin(context.conn);
  for (const auto& [anki_card, card_id] : context.maps.card_ids) {
    if (seen.insert(card_id).second) replay_card(context, card_id, preferences, replayed);
  }
  if (batch) {
    if (auto committed = batch->commit(); !committed) {
      context.result.errors.push_back(fmt::format("Schedule replay not saved: {}", committed.error().display()));
    }
  }
  personalize(context, replayed, preferences);
}

}  // namespace travik::packages
