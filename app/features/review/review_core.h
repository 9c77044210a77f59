// The few core operations a review session uses. The application passes the
// facade behind it (FacadeReviewCore); tests pass a fake. Calls may run on a
// worker thread, so an implementation must be callable from any thread.
// Failures carry the text the user sees (the facade error's description).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/gamification_types.h"
#include "core/facade/scheduling_types.h"
#include "core/facade/types.h"
#include "review/logic/rating.h"

namespace travik::features::review {

template <class T>
using CoreResult = std::expected<T, std::string>;

class ReviewCore {
 public:
  virtual ~ReviewCore() = default;

  // False while no database is open; every other call then fails with
  // "Database not available".
  virtual bool is_open() const = 0;
  // Where the card media files lie; empty without a database.
  virtual std::string media_dir() const = 0;

  // The user's "show the answer timer" preference.
  virtual CoreResult<bool> show_timer(const std::string& user_id) = 0;
  // The deck's study queue for `today` ("yyyy-MM-dd", local) at `now` (ISO
  // 8601 UTC with milliseconds), in the order the cards are to be shown.
  virtual CoreResult<std::vector<facade::FfiCard>> due_cards(const std::string& deck_id, const std::string& user_id,
                                                             const std::string& today, const std::string& now) = 0;
  // The next interval of each rating, formatted for display.
  virtual CoreResult<facade::FfiIntervalPreview> preview_intervals(const std::string& card_id,
                                                                   const std::string& user_id,
                                                                   const std::string& now) = 0;
  // Schedules the card and stores its review row; the streak update of the
  // answer's local day when the answer was that day's first.
  virtual CoreResult<std::optional<facade::FfiStreakResult>> submit_review(const std::string& card_id,
                                                                           travik::review::Rating rating,
                                                                           const std::string& user_id,
                                                                           const std::string& now,
                                                                           std::int32_t duration_ms) = 0;
  // Each returns the gems the core added to the balance.
  virtual CoreResult<std::int32_t> award_review_gems(const std::string& user_id, std::int32_t count,
                                                     bool is_double) = 0;
  virtual CoreResult<std::int32_t> award_session_bonus(const std::string& user_id, bool is_double) = 0;
  // `now` is compared to the stored expiry to the second: no fraction.
  virtual CoreResult<bool> is_double_gems_active(const std::string& user_id, const std::string& now) = 0;
  virtual CoreResult<void> flag_card(const std::string& card_id, std::int32_t flag) = 0;
  virtual CoreResult<void> suspend_card(const std::string& card_id) = 0;
  virtual CoreResult<void> update_card(const std::string& card_id, const std::string& front,
                                       const std::string& back) = 0;
  // The card as stored now.
  virtual CoreResult<facade::FfiCard> card(const std::string& card_id) = 0;
  // How many cards the user studied today, this session's included.
  virtual CoreResult<int> studied_today(const std::string& user_id) = 0;
  // The card HTML's text without markup.
  virtual CoreResult<std::string> strip_html(const std::string& html) = 0;
};

}  // namespace travik::features::review
