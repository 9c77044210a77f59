/*
 * Judges whether a card's scheduling values are usable and supplies replacements when they are
 * not. The tests run in a fixed order and the first failure gives the reason; nothing is changed
 * by the check itself, so replacing the values is a separate step for the caller.
 */
#include "core/packages/share_card_checks.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

namespace travik::packages {
namespace {

bool is_card_state(const std::string& state) {
  return state == "new" || state == "learning" || state == "review" || state == "relearning";
}

bool is_calendar_day(const std::string& text) {
  // The length, dash and digit tests come first so that the std::stoi calls below only see digits
  // and cannot throw.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  int year = std::stoi(text.substr(0, 4));
  unsigned month = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  unsigned day = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  // Digits alone are not enough: month 02 with day 30 gets this far, and ok() turns it down.
  return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}.ok();
}

bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

std::optional<std::string> invalid_schedule_reason(const ShareCard& card) {
  if (!is_card_state(card.card_state)) return fmt::format("unknown card state \"{}\"", card.card_state);
  if (!card.due_date.empty() && !is_calendar_day(card.due_date)) {
    return fmt::format("invalid due date \"{}\"", card.due_date);
  }
  if (!within(card.ease_factor, 1.0, 10.0)) return "ease factor out of range";
  if (card.interval < 0 || card.interval > 36500) return "interval out of range";
  if (!within(card.stability, 0.0, 1000000.0)) return "stability out of range";
  if (!within(card.difficulty, 0.0, 10.0)) return "difficulty out of range";
  return std::nullopt;
}

ShareCard as_new_card(ShareCard card) {
  // These values pass invalid_schedule_reason themselves: 2.5 lies within 1.0 to 10.0, and an
  // empty due date is allowed.
  card.ease_factor = 2.5;
  card.interval = 0;
  card.card_state = "new";
  card.due_date.clear();
  card.stability = 0.0;
  card.difficulty = 0.0;
  return card;
}

std::string known_card_type(const std::string& card_type) {
  if (card_type == "basic" || card_type == "cloze" || card_type == "image_occlusion") return card_type;
  return "basic";
}

}  // namespace travik::packages
