#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "review/logic/blob_store.h"

namespace travik::review {

// Session bonuses whose award failed, carried to later sessions. The count
// is stored under "travik_pending_gem_award" as a decimal number (an older
// stored "true" counts as one) and lowered only after an award succeeded,
// so two failed sessions are owed two bonuses and a crash mid-award loses none.
class PendingSessionBonuses {
 public:
  static constexpr const char* kStorageKey = "travik_pending_gem_award";

  explicit PendingSessionBonuses(BlobStore& store) : store_(store) {}  // borrows store

  int count() const;
  void add_one();
  // Pays the owed bonuses in turn through `award` (true on success) and stops
  // at the first failure; what is still owed stays stored.
  void pay(const std::function<bool()>& award);

 private:
  void store_count(int count);
  BlobStore& store_;
};

// Decides whether a completing session pays its bonus: at most once per
// session, and only when at least one rating of it was stored (a life-drain
// run ended by the clock alone earns none).
class SessionBonusGate {
 public:
  bool should_pay(int stored_ratings) const { return !paid_ && stored_ratings > 0; }
  void mark_paid() { paid_ = true; }

 private:
  bool paid_ = false;
};

// The session bonus, tried at most three times; none when every attempt
// failed. `on_failure` gets each failed attempt's number (from 1) and error.
inline std::optional<std::int64_t> award_with_retries(
    const std::function<std::expected<std::int64_t, std::string>()>& award_bonus,
    const std::function<void(int attempt, const std::string& error)>& on_failure) {
  constexpr int kAttempts = 3;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    auto bonus = award_bonus();
    if (bonus) return *bonus;
    on_failure(attempt, bonus.error());
  }
  return std::nullopt;
}

}  // namespace travik::review
