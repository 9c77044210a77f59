// The imported review history replayed into the cards' schedules, and the
// user's FSRS weights fitted to it when there is enough of it. Problems
// become texts in the result's `errors`; they never fail the import.
//
// Each card's history is replayed before the import writes the card, so the
// card is written once, already carrying its replayed schedule, inside the
// import's transaction (updating every card again after the commit would
// cost a second write of each card and of its full-text entry). Replays
// read only the package and the preferences, so worker threads run them
// ahead of the writes.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/packages/services/import_state.h"
#include "core/srs/optimizer.h"
#include "core/srs/review_history.h"
#include "core/store/types/card.h"
#include "core/store/types/review.h"
#include "core/store/types/user_preferences.h"

namespace travik::packages {

inline constexpr std::size_t kMinPersonalizationRecords = 1000;

// A card's reviews (oldest first) as the fit's history: unreadable ratings
// are left out; elapsed days since the previous review with a readable
// time, 0 for the first and when not positive.
std::vector<srs::HistoryEntry> history_for_fit(const std::vector<Review>& reviews);

class HistoryReplay {
 public:
  // The card's training records for the fit, kept once the card is written.
  using TrainingRecords = std::vector<srs::ReplayedReview>;

  struct Replayed {
    TrainingRecords training;          // the card's records for the fit
    std::optional<std::string> error;  // why its schedule was left as imported
  };

  // Groups the package's review log by Anki card; rows after
  // `latest_year` (latest_revlog_year) are left out.
  HistoryReplay(const std::vector<AnkiRevlogEntry>& revlog, std::int32_t latest_year);

  std::int32_t latest_year() const { return latest_year_; }

  // Loads the user's scheduling preferences, which every replay uses; a
  // failure to load is reported in `errors` and the defaults are used.
  // Call before the first replay.
  void load_preferences(ImportContext& context);

  // The reviews the import stores for the Anki cards linked to `card`
  // (those with an accepted date), oldest first, replayed onto the card's
  // schedule before it is written. A review card without such reviews gets
  // a memory state from its interval and ease. Safe to call from several threads at
  // once: it reads only the package and the loaded preferences.
  Replayed replay(const std::vector<std::int64_t>& anki_cards, const std::string& user_id, Card& card) const;

  // Keeps the training records of a card that was written.
  void keep(TrainingRecords records);

  // Once every card is written: starts fitting the weights to the kept
  // records on a thread of its own when there will be a fit and the import
  // may use other threads, so that the fit runs alongside the commit. The
  // fit reads nothing but the records.
  void start_fit(const ImportContext& context);

  // After the commit: with at least 1000 training records, stores fitted
  // weights in the user's preferences (waiting for a fit started before).
  void personalize(ImportContext& context);

 private:
  const UserPreferences& preferences(ImportContext& context);
  std::vector<Review> card_reviews(const std::vector<std::int64_t>& anki_cards, const std::string& card_id,
                                   const std::string& user_id) const;

  const std::vector<AnkiRevlogEntry>& revlog_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> rows_by_card_;  // Anki card -> revlog rows
  std::int32_t latest_year_;
  std::optional<UserPreferences> preferences_;  // loaded on first use
  std::optional<srs::Weights> weights_;         // the preferences' weights
  TrainingRecords records_;
  std::optional<Result<srs::OptimizeResult>> fitted_;  // set by the fit's thread
  std::exception_ptr fit_failure_;                     // or what it threw
  std::jthread fit_;                                   // last: joined before the records and the answer go
};

}  // namespace travik::packages
