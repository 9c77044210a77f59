/*
 * Turns imported review rows into card schedules and, when there are enough, into fitted FSRS
 * weights. The constructor indexes the log by Anki card; replay() gathers one card's rows,
 * rebuilds its reviews and runs them through the scheduler on a copy of the card. The training
 * records it returns come back through keep(), and start_fit() and personalize() work on what was
 * kept. Preferences have to be loaded before replay() runs on several threads, since it reads them
 * without a lock. In the same way, keep() must not be called once start_fit() has launched its
 * thread, which reads the records.
 */
#include "core/packages/services/history_replay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "core/packages/json_text.h"
#include "core/packages/services/ahead_pipeline.h"
#include "core/packages/services/memory_from_interval.h"
#include "core/packages/services/review_log_import.h"
#include "core/srs/fsrs.h"
#include "core/srs/optimizer.h"
#include "core/srs/scheduler_settings.h"
#include "core/srs/sm2_replay.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/types/timestamp.h"

namespace travik::packages {

namespace {

constexpr double kSecondsPerDay = 86400.0;

std::string weights_json(const srs::Weights& weights) {
  std::string text = "[";
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (i > 0) text += ',';
    text += format_json_float(weights[i]);
  }
  return text + "]";
}

// The schedule columns the replay sets; everything else of the card stays
// as imported.
void take_schedule(Card& card, const Card& replayed) {
  // The ease factor and learning step are not taken over, so the imported ones stay even if the
  // replay changed them on its copy.
  card.stability = replayed.stability;
  card.difficulty = replayed.difficulty;
  card.interval = replayed.interval;
  card.due_date = replayed.due_date;
  card.due_timestamp = replayed.due_timestamp;
  card.lapses = replayed.lapses;
  card.repetitions = replayed.repetitions;
  card.card_state = replayed.card_state;
  card.last_review = replayed.last_review;
}

}  // namespace

// A skipped rating does not move `previous`, so the next gap spans it. A review without a readable
// time stays in the history with 0 elapsed days: times of day 0, unreadable and day 3 give 0, 0
// and 3.
std::vector<srs::HistoryEntry> history_for_fit(const std::vector<Review>& reviews) {
  std::vector<srs::HistoryEntry> history;
  std::optional<std::int64_t> previous;
  for (const Review& review : reviews) {
    auto rating = srs::parse_history_rating(review.rating);
    if (!rating) continue;
    std::optional<std::int64_t> time = review.reviewed_at ? parse_timestamp(*review.reviewed_at) : std::nullopt;
    double elapsed = 0.0;
    if (time && previous && *time > *previous) elapsed = static_cast<double>(*time - *previous) / kSecondsPerDay;
    // Moves even when time runs backwards, so the next gap counts from the latest row read: days
    // 10, 8, 9 give 0, 0, 1.
    if (time) previous = time;
    history.push_back({elapsed, *rating});
  }
  return history;
}

HistoryReplay::HistoryReplay(const std::vector<AnkiRevlogEntry>& revlog, std::int32_t latest_year)
    : revlog_(revlog), latest_year_(latest_year) {
  // Positions in the log are stored, not copies of its rows, so the log must outlive this object
  // and keep its order.
  for (std::size_t i = 0; i < revlog.size(); ++i) rows_by_card_[revlog[i].cid].push_back(i);
}

// Loads once and sets the weights along with the preferences; later calls return the kept copy, so
// a load failure is reported once. A user without stored preferences gets the defaults with no
// error.
const UserPreferences& HistoryReplay::preferences(ImportContext& context) {
  if (preferences_) return *preferences_;
  auto found = store::PrefsRepo(context.conn).find_by_user(context.user_id);
  if (!found) {
    context.result.errors.push_back(
        fmt::format("FSRS replay: failed to load preferences, using defaults: {}", found.error().display()));
    preferences_ = store::default_preferences(context.user_id);
  } else {
    preferences_ = found->value_or(store::default_preferences(context.user_id));
  }
  auto settings = srs::SchedulerSettings::read(*preferences_);
  weights_ = settings ? settings->weights() : srs::kDefaultWeights;
  return *preferences_;
}

void HistoryReplay::load_preferences(ImportContext& context) { preferences(context); }

std::vector<Review> HistoryReplay::card_reviews(const std::vector<std::int64_t>& anki_cards, const std::string& card_id,
                                                const std::string& user_id) const {
  std::vector<std::size_t> rows;
  for (std::int64_t anki_card : anki_cards) {
    auto found = rows_by_card_.find(anki_card);
    if (found != rows_by_card_.end()) rows.insert(rows.end(), found->second.begin(), found->second.end());
  }
  // Several Anki cards may feed one card, and their lists were simply joined: {2, 9} and {4}
  // become {2, 4, 9}. The stable sort below then keeps log order among reviews with equal times.
  std::sort(rows.begin(), rows.end());  // log order, as the rows are stored
  std::vector<Review> reviews;
  for (std::size_t i : rows) {
    const AnkiRevlogEntry& row = revlog_[i];
    if (!revlog_year_accepted(revlog_year(row.id).value_or(0), latest_year_)) continue;
    reviews.push_back(review_from_revlog(row, std::string(), card_id, user_id));
  }
  // Oldest first by the stored time text, as the store lists a card's reviews.
  std::stable_sort(reviews.begin(), reviews.end(),
                   [](const Review& a, const Review& b) { return a.reviewed_at < b.reviewed_at; });
  return reviews;
}

HistoryReplay::Replayed HistoryReplay::replay(const std::vector<std::int64_t>& anki_cards, const std::string& user_id,
                                              Card& card) const {
  std::vector<Review> reviews = card_reviews(anki_cards, card.id, user_id);
  if (reviews.empty()) {
    // Without a history the old scheduler's interval and ease stand for it.
    seed_memory_from_interval(card, weights_ ? *weights_ : srs::kDefaultWeights);
    return {};
  }
  Replayed replayed;
  // Filled before the schedule is replayed, so a card whose schedule fails still hands back its
  // training records.
  if (auto history = history_for_fit(reviews); !history.empty()) replayed.training = srs::replay_card_history(history);
  // The scheduler works on a copy, so a failure part of the way through leaves the caller's card
  // as imported.
  Card scheduled = card;
  // Declared outside the expression so that the reference below stays valid; it cannot be cached
  // in the member, because replay() may run on several threads.
  std::optional<UserPreferences> unloaded;  // only when load_preferences was not called
  const UserPreferences& preferences =
      preferences_ ? *preferences_ : unloaded.emplace(store::default_preferences(user_id));
  if (auto ok = srs::replay_sm2_history(scheduled, reviews, preferences); !ok) {
    replayed.error = fmt::format("FSRS replay failed for card {}: {}", card.id, ok.error().display());
    return replayed;
  }
  take_schedule(card, scheduled);
  return replayed;
}

void HistoryReplay::keep(TrainingRecords records) { records_.insert(records_.end(), records.begin(), records.end()); }

namespace {

const srs::OptimizerConfig kFitConfig{100, 100, 0.01};

Result<srs::OptimizeResult> fit(const HistoryReplay::TrainingRecords& records) {
  return srs::optimize_parameters(srs::prepare_review_records(records), kFitConfig);
}

// Without a written card there is nothing to fit for, however many records were kept.
bool will_fit(const ImportContext& context, std::size_t records) {
  return !context.maps.card_ids.empty() && records >= kMinPersonalizationRecords;
}

}  // namespace

void HistoryReplay::start_fit(const ImportContext& context) {
  if (fit_.joinable() || !will_fit(context, records_.size())) return;
  // With no workers allowed nothing is started here, and personalize() runs the fit on its own
  // thread of control.
  if (import_worker_count(context.workers, records_.size(), kMinPersonalizationRecords) == 0) return;
  fit_ = std::jthread([this] {
    try {
      // Written without a lock: personalize() joins this thread before it looks at the answer or
      // the failure.
      fitted_ = fit(records_);
    } catch (...) {
      // An exception that left the thread's function would end the whole process.
      fit_failure_ = std::current_exception();  // thrown again on the import's thread
    }
  });
}

void HistoryReplay::personalize(ImportContext& context) {
  if (context.maps.card_ids.empty()) return;
  if (records_.size() < kMinPersonalizationRecords) {
    std::fprintf(stderr, "%s\n",
                 fmt::format("[import] FSRS personalization skipped: {} imported reviews (need {} to optimize "
                             "scheduling)",
                             records_.size(), kMinPersonalizationRecords)
                     .c_str());
    return;
  }
  if (fit_.joinable()) fit_.join();
  // The exchange clears the stored failure, so it is thrown only once.
  if (fit_failure_) std::rethrow_exception(std::exchange(fit_failure_, nullptr));
  // No thread was started, so the fit runs now.
  if (!fitted_) fitted_ = fit(records_);
  const auto& fitted = *fitted_;
  if (!fitted) {
    context.result.errors.push_back(
        fmt::format("FSRS personalization: optimizer failed, keeping default weights: {}", fitted.error().display()));
    return;
  }
  std::string text = weights_json(fitted->parameters);
  // The text is read back before it is saved, so weights that the parser rejects never reach the
  // preferences.
  if (!srs::parse_params(text)) {
    context.result.errors.push_back("FSRS personalization: optimized weights failed validation, keeping defaults");
    return;
  }
  store::PrefsRepo prefs(context.conn);
  UserPreferences preferences = this->preferences(context);
  // The cached copy dates from before the cards were written. The stored row is read again so that
  // the upsert changes the weights and puts back the other settings as they are now; without a
  // row, the cached copy is the base.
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

}  // namespace travik::packages
