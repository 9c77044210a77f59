// A review core whose answers a test sets and whose calls it reads back.
// Calls arrive on the view model's worker, so every member is read and
// written under the mutex.
#pragma once

#include <deque>
#include <future>
#include <set>
#include <map>
#include <mutex>

#include "app/features/review/review_core.h"

namespace travik::features::review {

// One submission that the fake accepted; refused ones leave no record here.
struct StoredReview {
  std::string card_id;
  travik::review::Rating rating;
  std::string now;
  std::int32_t duration_ms;
};

// Tests set the public fields to choose answers and read the others to see what was called. The
// mutex is not recursive, so a test must release it before calling a method that locks it. Error
// strings make calls fail for as long as they are set, while the failure counters run out.
class FakeReviewCore final : public ReviewCore {
 public:
  bool is_open() const override {
    std::lock_guard lock(mutex);
    return open;
  }
  std::string media_dir() const override { return {}; }
  CoreResult<bool> show_timer(const std::string&) override {
    std::lock_guard lock(mutex);
    if (!show_timer_error.empty()) return std::unexpected(show_timer_error);
    return true;
  }
  CoreResult<std::vector<facade::FfiCard>> due_cards(const std::string&, const std::string&, const std::string& today,
                                                     const std::string&) override {
    std::lock_guard lock(mutex);
    // Counted before the error check, so failed loads show up in the total too.
    ++due_card_loads;
    last_today = today;
    if (!due_error.empty()) return std::unexpected(due_error);
    return due;
  }
  CoreResult<facade::FfiIntervalPreview> preview_intervals(const std::string& card_id, const std::string&,
                                                           const std::string&) override {
    std::lock_guard lock(mutex);
    previewed.push_back(card_id);
    return facade::FfiIntervalPreview{"1m", "6m", "1d", "4d"};
  }
  // The first stored answer of each day (the first ten characters of its
  // time) reports `streak` as the day's credit.
  CoreResult<std::optional<facade::FfiStreakResult>> submit_review(const std::string& card_id,
                                                                   travik::review::Rating rating, const std::string&,
                                                                   const std::string& now,
                                                                   std::int32_t duration_ms) override {
    std::lock_guard lock(mutex);
    // Counted failures come first, so a card listed in failing_cards uses one up as well. Both
    // refusals return before anything is recorded, which means a failed submission does not spend
    // the day's credit and a retry can still earn it.
    if (take(submit_failures)) return std::unexpected("disk I/O error");
    if (failing_cards.contains(card_id)) return std::unexpected("no such card");
    reviews.push_back({card_id, rating, now, duration_ms});
    // For "2024-05-01T12:34:56.789Z" the key is "2024-05-01". insert reports false when the day is
    // already there, so later answers that day return no streak.
    if (!credited_days.insert(now.substr(0, 10)).second) return std::nullopt;
    return streak;
  }
  CoreResult<std::int32_t> award_review_gems(const std::string&, std::int32_t count, bool is_double) override {
    std::lock_guard lock(mutex);
    // Recorded before the failure check, so the list shows attempts and not only awards that
    // succeeded.
    review_gem_awards.push_back(count);
    if (review_gems_fail) return std::unexpected("gems locked");
    return is_double ? 2 * count : count;
  }
  CoreResult<std::int32_t> award_session_bonus(const std::string&, bool is_double) override {
    std::lock_guard lock(mutex);
    // Refused attempts count too: with bonus_failures at 1, a failure and its retry make 2 calls.
    ++bonus_calls;
    if (take(bonus_failures)) return std::unexpected("bonus write failed");
    return is_double ? 20 : 10;
  }
  CoreResult<bool> is_double_gems_active(const std::string&, const std::string& now) override {
    std::lock_guard lock(mutex);
    double_gems_asked_at = now;
    if (!double_gems_error.empty()) return std::unexpected(double_gems_error);
    return double_gems;
  }
  CoreResult<void> flag_card(const std::string& id, std::int32_t flag) override {
    // Waits before taking the mutex; waiting with it held would block every other locking call,
    // and a test reading the fields, until the gate opened. As the gate is read outside the lock,
    // set it before a flag call can be running.
    if (flag_gate.valid()) flag_gate.wait();
    std::lock_guard lock(mutex);
    if (!action_error.empty()) return std::unexpected(action_error);
    flags[id] = flag;
    return {};
  }
  CoreResult<void> suspend_card(const std::string& id) override {
    std::lock_guard lock(mutex);
    if (!action_error.empty()) return std::unexpected(action_error);
    // Only noted: the card stays in `due`, so later loads and lookups still return it.
    suspended.push_back(id);
    return {};
  }
  CoreResult<void> update_card(const std::string& id, const std::string& front, const std::string& back) override {
    std::lock_guard lock(mutex);
    if (!action_error.empty()) return std::unexpected(action_error);
    // Kept apart from `due`, so card() goes on returning the old text after an edit.
    edits[id] = {front, back};
    return {};
  }
  CoreResult<facade::FfiCard> card(const std::string& id) override {
    std::lock_guard lock(mutex);
    for (const auto& c : due) {
      if (c.id == id) return c;
    }
    return std::unexpected("Card with id '" + id + "' not found");
  }
  CoreResult<int> studied_today(const std::string&) override {
    std::lock_guard lock(mutex);
    if (!studied_today_error.empty()) return std::unexpected(studied_today_error);
    // Counts every recorded review whatever its day, plus the number the test says came earlier.
    return static_cast<int>(reviews.size()) + studied_earlier_today;
  }
  // Takes no lock because it touches no member. "<b>cat</b>" gives "cat"; entities stay as
  // written, and a "<" that is not closed drops the rest.
  CoreResult<std::string> strip_html(const std::string& html) override {
    std::string text;
    bool in_tag = false;
    for (char c : html) {
      if (c == '<')
        in_tag = true;
      else if (c == '>')
        in_tag = false;
      else if (!in_tag)
        text += c;
    }
    return text;
  }

  // Mutable so that the const is_open() can lock it, and public so that tests can hold it while
  // reading the fields.
  mutable std::mutex mutex;
  std::shared_future<void> flag_gate;  // when set, flag writes wait for it
  bool open = true;
  std::vector<facade::FfiCard> due;
  std::string due_error;
  std::string action_error;
  std::string double_gems_error, show_timer_error;  // the settings reads fail with these
  std::string studied_today_error;                  // the day's total is not read
  // How many of the next calls fail before they succeed again.
  int submit_failures = 0, bonus_failures = 0;
  std::set<std::string> credited_days;
  // Unlike submit_failures, these cards are refused on each try.
  std::set<std::string> failing_cards;
  bool review_gems_fail = false;
  bool double_gems = false;
  int studied_earlier_today = 0;
  facade::FfiStreakResult streak{.streak = 7,
                                 .longest_streak = 7,
                                 .gems_earned = 5,
                                 .streak_updated = true,
                                 .streak_freeze_used = false,
                                 .milestone_reached = 7};
  std::vector<StoredReview> reviews;
  std::vector<std::string> previewed;  // cards whose intervals were asked for, in order
  std::vector<std::int32_t> review_gem_awards;
  int bonus_calls = 0, due_card_loads = 0;
  std::string last_today, double_gems_asked_at;
  std::map<std::string, std::int32_t> flags;
  std::vector<std::string> suspended;
  std::map<std::string, std::pair<std::string, std::string>> edits;

 private:
  // Uses up one planned failure and says whether there was one. The caller must hold the mutex,
  // since the counter is a shared field.
  static bool take(int& failures) {
    if (failures <= 0) return false;
    --failures;
    return true;
  }
};

}  // namespace travik::features::review
