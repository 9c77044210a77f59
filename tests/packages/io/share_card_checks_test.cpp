/*
 * Checks how shared cards are vetted: invalid_schedule_reason returns nothing for a usable
 * schedule and a reason otherwise, as_new_card resets a schedule, and known_card_type maps
 * unfamiliar types to basic. review_card is the valid base that each refusal case spoils in one
 * field, so that field alone must cause the refusal.
 */
#include "core/packages/share_card_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace travik::packages {
namespace {

ShareCard review_card() {
  ShareCard card;
  card.card_type = "basic";
  card.card_state = "review";
  // A real day, since 2024 is a leap year; the same day in 2023 is one of the refused values.
  card.due_date = "2024-02-29";
  card.ease_factor = 2.3;
  card.interval = 30;
  card.stability = 12.5;
  card.difficulty = 5.1;
  return card;
}

TEST(ShareCardChecks, AcceptsSoundSchedules) {
  EXPECT_EQ(invalid_schedule_reason(review_card()), std::nullopt);
  // The reset card has to pass the same check, so an empty due date must be valid for a new card.
  ShareCard fresh = as_new_card(review_card());
  EXPECT_EQ(invalid_schedule_reason(fresh), std::nullopt);
  EXPECT_EQ(fresh.card_state, "new");
  EXPECT_EQ(fresh.due_date, "");
}

TEST(ShareCardChecks, RefusesEachBadValue) {
  std::vector<std::pair<std::string, std::function<void(ShareCard&)>>> cases = {
      {"state", [](ShareCard& c) { c.card_state = "reviewed'); DROP"; }},
      {"date format", [](ShareCard& c) { c.due_date = "2024-2-9"; }},
      {"date day", [](ShareCard& c) { c.due_date = "2023-02-29"; }},
      {"ease low", [](ShareCard& c) { c.ease_factor = 0.1; }},
      {"ease nan", [](ShareCard& c) { c.ease_factor = std::nan(""); }},
      {"interval", [](ShareCard& c) { c.interval = -1; }},
      {"interval high", [](ShareCard& c) { c.interval = 1000000; }},
      {"stability", [](ShareCard& c) { c.stability = std::numeric_limits<double>::infinity(); }},
      {"difficulty", [](ShareCard& c) { c.difficulty = 11; }}};
  for (const auto& [name, spoil] : cases) {
    ShareCard card = review_card();
    spoil(card);
    EXPECT_TRUE(invalid_schedule_reason(card).has_value()) << name;
  }
}

TEST(ShareCardChecks, UnknownCardTypesReadAsBasic) {
  EXPECT_EQ(known_card_type("cloze"), "cloze");
  EXPECT_EQ(known_card_type("image_occlusion"), "image_occlusion");
  EXPECT_EQ(known_card_type("<script>"), "basic");
}

}  // namespace
}  // namespace travik::packages
