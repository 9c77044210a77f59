/*
 * Chooses the mascot's line and fills in its tokens. A context picks a table or a fixed line, and
 * the streak picks the entry, so the same context and streak give the same template every time.
 * Filling has two stages: select_dialogue puts in the streak numbers and leaves the name and deck
 * tokens standing, and resolve replaces those along with the remaining tokens. No state is kept
 * between calls; the templates are constants, and both stages return strings of their own.
 */
#include "core/gamification/mascot_dialogue.h"
#include "core/store/types/text_replace.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <span>

namespace travik::gamification {

namespace {

using Lines = std::span<const std::string_view>;

// The tables read through by_index may change length freely, since the index is taken modulo their
// size, but reordering them changes which streak gets which line.
constexpr std::array<std::string_view, 3> kFirstSession = {
    "Welcome! Click a deck to start your first review!",
    "Your cards are waiting! Start your first session today.",
    "Still time to start! Your first review takes just 2 minutes.",
};

constexpr std::array<std::string_view, 3> kMissedOneDay = {
    "You missed yesterday. No biggie -- let's make up for it!",
    "One day off is fine. Two days is a pattern. Your call.",
    "I saved your spot! Ready to jump back in?",
};

constexpr std::array<std::string_view, 3> kMissedFewDays = {
    "Two days now... the cards are asking about you.",
    "Three days. My trunk is drooping.",
    "Your brain is literally forgetting things right now.",
};

constexpr std::array<std::string_view, 3> kMissedManyDays = {
    "I've been counting. It's been a while.",
    "I'll be quiet now. You know where to find me.",
    "The door is always open. I'll be here.",
};

constexpr std::string_view kSleeping = "zzz...";

// In a token such as {deck|your deck}, the text after the bar shows the fallback wording. The
// whole token is matched literally in resolve, so one spelled differently here would reach the
// user unreplaced.
constexpr std::array<std::string_view, 12> kDeckReturn = {
    "Back in {deck|your deck}? I kept your place.",
    "Oh, {deck|your deck} again. I see you're serious.",
    "Let's see if {deck|your deck} remembers you.",
    "{deck|your deck} \u2014 let's go.",
    "Ready to pick up where we left off in {deck|your deck}?",
    "{deck|your deck}: round {streak+1}.",
    "Cracking open {deck|your deck} again. Good.",
    "Welcome back to {deck|your deck}, {name|friend}.",
    "{deck|your deck} doesn't review itself. Let's do it.",
    "I queued up some cards from {deck|your deck} for you.",
    "{deck|your deck} time. Take your time.",
    "Back in {deck|your deck} on day {streak}. Steady.",
};

// By streak band: 0, 1-6, 7-29, everything else.
using BandLines = std::array<std::string_view, 4>;

// The position in a band table is its meaning: by_band returns entries 0 to 3 by fixed index, so
// each of these tables must keep this order.
constexpr BandLines kMorning = {
    "Good morning! Ready to get smarter?",
    "Morning! Day {streak+1} of your streak awaits!",
    "Good morning, {streak}-day champion!",
    "Good morning, legend. Day {streak+1} awaits.",
};

constexpr BandLines kCompletedToday = {
    "You made Travik proud today!",
    "Day {streak}! The habit is forming!",
    "{streak} days! Most people quit by day 5. Not you.",
    "{streak} DAYS! You absolute machine!",
};

constexpr BandLines kAfternoon = {
    "Hey! You haven't studied today yet...",
    "Day {streak+1} won't complete itself...",
    "Your {streak}-day streak just asked if you still care.",
    "You've done this {streak} times. Once more won't kill you.",
};

constexpr BandLines kEvening = {
    "It's getting late... don't forget me!",
    "Your streak is counting on tonight.",
    "You've come this far. One session keeps it alive.",
    "{streak} DAYS. Do you know how rare that is?!",
};

constexpr BandLines kLateNight = {
    "I'll be honest \u2014 tonight would be a good night.",
    "Your {streak}-day streak has HOURS to live!",
    "This is your {weeks}-week streak's last stand.",
    "It's late. Still time.",
};

// Precede the banded completed-today lines for a positive multiple of 3.
constexpr std::string_view kCompletedEvenThird = "Brain gains! Come back tomorrow!";
constexpr std::string_view kCompletedOddThird = "Achievement unlocked: Not a quitter!";

// Widening before taking the absolute value keeps even the lowest int32_t valid, and a negative
// streak still gives an index within the table. With the 12 deck lines, streak 17 picks index 5,
// which reads "round 18" once filled.
std::string_view by_index(Lines lines, int32_t streak) {
  const int64_t magnitude = std::llabs(static_cast<int64_t>(streak));
  return lines[static_cast<size_t>(magnitude % static_cast<int64_t>(lines.size()))];
}

// Streak 6 is the last of the second band and 7 the first of the third. A negative streak falls
// through to the last entry, together with 30 and above.
std::string_view by_band(const BandLines& lines, int32_t streak) {
  if (streak == 0) return lines[0];
  if (streak >= 1 && streak <= 6) return lines[1];
  if (streak >= 7 && streak <= 29) return lines[2];
  return lines[3];
}

// Multiples of 3 are taken out before the bands apply: 6 gets the even line, 9 the odd one, and 7
// goes on to its band. The check for a positive streak matters because 0 % 3 is also 0, and 0 has
// a band line of its own.
std::string_view completed_today_line(int32_t streak) {
  if (streak > 0 && streak % 3 == 0) return streak % 2 == 0 ? kCompletedEvenThird : kCompletedOddThird;
  return by_band(kCompletedToday, streak);
}

std::string_view template_for(DialogueContext context, int32_t streak) {
  switch (context) {
    case DialogueContext::FirstSession: return by_index(kFirstSession, streak);
    case DialogueContext::MissedOneDay: return by_index(kMissedOneDay, streak);
    case DialogueContext::MissedFewDays: return by_index(kMissedFewDays, streak);
    case DialogueContext::MissedManyDays: return by_index(kMissedManyDays, streak);
    case DialogueContext::DeckReturn: return by_index(kDeckReturn, streak);
    case DialogueContext::Sleeping: return kSleeping;
    case DialogueContext::CompletedToday: return completed_today_line(streak);
    case DialogueContext::Morning: return by_band(kMorning, streak);
    case DialogueContext::Afternoon: return by_band(kAfternoon, streak);
    case DialogueContext::Evening: return by_band(kEvening, streak);
    case DialogueContext::LateNight: return by_band(kLateNight, streak);
  }
  // Reached only by a value outside the listed contexts. With no default label in the switch, a
  // compiler can still warn when a new context lacks a case.
  return kSleeping;
}

// The closing brace is part of each token, so replacing {streak} first cannot damage {streak+1}.
void fill_streak(std::string& text, int32_t streak) {
  text = replace_text(text, "{streak}", fmt::format("{}", streak));
  // Adding 1 in 64 bits avoids overflow at the largest int32_t.
  text = replace_text(text, "{streak+1}", fmt::format("{}", static_cast<int64_t>(streak) + 1));
  // Whole weeks only: streak 20 gives 2, and anything from 0 to 6 gives 0.
  text = replace_text(text, "{weeks}", fmt::format("{}", streak / 7));
}

}  // namespace

// Night covers 23 and 0 to 4, and it also takes hours outside 0-23.
std::string_view part_of_day(int32_t hour) {
  if (hour >= 5 && hour <= 11) return "morning";
  if (hour >= 12 && hour <= 16) return "afternoon";
  if (hour >= 17 && hour <= 22) return "evening";
  return "night";
}

std::string select_dialogue(DialogueContext context, int32_t streak) {
  std::string line(template_for(context, streak));
  fill_streak(line, streak);
  return line;
}

// Works on a copy, so `line` stays as it was. An empty name or deck gets the fallback wording.
std::string resolve(std::string_view line, const DialogueTokens& tokens) {
  std::string text(line);
  text = replace_text(text, "{name|friend}", tokens.name.empty() ? std::string_view("friend") : tokens.name);
  text = replace_text(text, "{deck|your deck}", tokens.deck.empty() ? std::string_view("your deck") : tokens.deck);
  // Serves lines that arrive with streak tokens in place; select_dialogue has already filled those
  // of its own templates.
  fill_streak(text, tokens.streak);
  // Presence decides, not the value: a count of 0 is printed as "0", and only a missing count
  // becomes "a while".
  text = replace_text(text, "{daysSince|a while}",
                      tokens.days_since ? fmt::format("{}", *tokens.days_since) : std::string("a while"));
  text = replace_text(text, "{partOfDay|today}", tokens.part_of_day);
  return text;
}

}  // namespace travik::gamification
