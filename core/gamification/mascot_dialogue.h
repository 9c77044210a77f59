// The mascot's lines: a template chosen for the situation and the streak,
// then filled with the learner's name, deck, streak and time of day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace travik::gamification {

enum class DialogueContext {
  FirstSession,
  Morning,
  CompletedToday,
  Afternoon,
  Evening,
  LateNight,
  MissedOneDay,
  MissedFewDays,
  MissedManyDays,
  Sleeping,
  DeckReturn,
};

struct DialogueTokens {
  std::optional<int32_t> days_since;  // present exactly when a last day exists
  std::string name;
  std::string deck;
  std::string part_of_day;
  int32_t streak = 0;
};

// "morning" (5-11), "afternoon" (12-16), "evening" (17-22), else "night".
std::string_view part_of_day(int32_t hour);

// The template for `context` and `streak`, with its streak placeholders
// ({streak}, {streak+1}, {weeks}) filled.
std::string select_dialogue(DialogueContext context, int32_t streak);

// Fills every placeholder of `line`, each kind in turn over the result of
// the one before: {name|friend}, {deck|your deck}, {streak}, {streak+1},
// {weeks}, {daysSince|a while}, {partOfDay|today}.
std::string resolve(std::string_view line, const DialogueTokens& tokens);

}  // namespace travik::gamification
