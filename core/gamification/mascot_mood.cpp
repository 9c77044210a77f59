/*
 * Picks a mood and a dialogue situation through a chain of early returns, so the order of the
 * checks is their priority. A missing last day wins over the sleeping hours, those over a
 * completed day, and that over missed days; the deck screens and the hour come last.
 */
#include "core/gamification/mascot_mood.h"

namespace travik::gamification {

namespace {

bool is_sleeping_hour(int32_t hour) { return hour < 5 || hour > 22; }

std::string_view completed_mood(int32_t streak, int32_t hour) {
  if (streak >= 100) return "buff";
  if (streak >= 30) return "euphoric";
  if (streak >= 7) return "celebrating";
  return hour < 12 ? "happy" : "smug";
}

bool is_deck_surface(std::string_view surface) { return surface == "browser" || surface == "review"; }

MoodChoice by_hour(int32_t hour) {
  if (hour < 12) return {"happy", DialogueContext::Morning};
  if (hour < 17) return {"thinking", DialogueContext::Afternoon};
  if (hour < 21) return {"worried", DialogueContext::Evening};
  // Only hours 21 and 22 get here, because choose_mood has already answered for 23 and later.
  return {"desperate", DialogueContext::LateNight};
}

}  // namespace

MoodChoice choose_mood(const MoodFacts& facts, int32_t hour, std::string_view surface) {
  if (!facts.has_last_day) return {"thinking", DialogueContext::FirstSession};
  if (is_sleeping_hour(hour)) return {"sleeping", DialogueContext::Sleeping};
  if (facts.completed_today) return {completed_mood(facts.streak, hour), DialogueContext::CompletedToday};
  // A last day three days ago gives 3 - 1 = 2 missed days, the lower edge of MissedFewDays.
  const int64_t missed_days = static_cast<int64_t>(facts.days_since_review) - 1;
  if (missed_days >= 4) return {"sad", DialogueContext::MissedManyDays};
  if (missed_days >= 2) return {"worried", DialogueContext::MissedFewDays};
  if (missed_days == 1) return {"worried", DialogueContext::MissedOneDay};
  if (is_deck_surface(surface) && facts.has_last_deck) return {"happy", DialogueContext::DeckReturn};
  return by_hour(hour);
}

}  // namespace travik::gamification
