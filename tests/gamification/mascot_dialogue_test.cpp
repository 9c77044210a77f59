/*
 * Checks the mascot's text functions, which work on their arguments alone and need no store.
 * select_dialogue picks a line by situation and streak and writes the numbers into it, but leaves
 * the deck placeholder standing. resolve then fills placeholders from a set of tokens, and
 * part_of_day supplies the word for an hour.
 */
#include "core/gamification/mascot_dialogue.h"

#include <gtest/gtest.h>

namespace travik::gamification {
namespace {

using enum DialogueContext;

TEST(MascotDialogueTest, SelectsTheLineForTheSituationAndStreak) {
  struct Case {
    DialogueContext context;
    int32_t streak;
    const char* line;
  };
  // In the morning and afternoon lines a day number is the streak plus one, the day still to be
  // earned, so 6 gives "Day 7". Once today is done it is the streak itself, so 5 gives "Day 5".
  // Weeks are whole ones: 20 days make a 2-week streak. A negative streak gets a line of the
  // longest streaks, as -2 does in the morning.
  const Case cases[] = {
      {FirstSession, 0, "Welcome! Click a deck to start your first review!"},
      {FirstSession, 4, "Your cards are waiting! Start your first session today."},
      {FirstSession, -5, "Still time to start! Your first review takes just 2 minutes."},
      {MissedOneDay, 4, "One day off is fine. Two days is a pattern. Your call."},
      {MissedFewDays, 3, "Two days now... the cards are asking about you."},
      {MissedManyDays, 8, "The door is always open. I'll be here."},
      {Sleeping, 41, "zzz..."},
      {DeckReturn, 12, "Back in {deck|your deck}? I kept your place."},
      {DeckReturn, 3, "{deck|your deck} \u2014 let's go."},
      {DeckReturn, 5, "{deck|your deck}: round 6."},
      {DeckReturn, 23, "Back in {deck|your deck} on day 23. Steady."},
      {Morning, 0, "Good morning! Ready to get smarter?"},
      {Morning, 6, "Morning! Day 7 of your streak awaits!"},
      {Morning, 7, "Good morning, 7-day champion!"},
      {Morning, 29, "Good morning, 29-day champion!"},
      {Morning, 30, "Good morning, legend. Day 31 awaits."},
      {Morning, -2, "Good morning, legend. Day -1 awaits."},
      {Afternoon, 1, "Day 2 won't complete itself..."},
      {Afternoon, 45, "You've done this 45 times. Once more won't kill you."},
      {Evening, 0, "It's getting late... don't forget me!"},
      {Evening, 31, "31 DAYS. Do you know how rare that is?!"},
      {LateNight, 0, "I'll be honest \u2014 tonight would be a good night."},
      {LateNight, 4, "Your 4-day streak has HOURS to live!"},
      {LateNight, 20, "This is your 2-week streak's last stand."},
      {CompletedToday, 0, "You made Travik proud today!"},
      {CompletedToday, 5, "Day 5! The habit is forming!"},
      {CompletedToday, 6, "Brain gains! Come back tomorrow!"},
      {CompletedToday, 9, "Achievement unlocked: Not a quitter!"},
      {CompletedToday, 8, "8 days! Most people quit by day 5. Not you."},
      {CompletedToday, 30, "Brain gains! Come back tomorrow!"},
      {CompletedToday, 100, "100 DAYS! You absolute machine!"},
      {CompletedToday, -3, "-3 DAYS! You absolute machine!"},
  };
  for (const Case& c : cases) {
    // A scoped enum has no stream output of its own, hence the cast for the failure message.
    EXPECT_EQ(select_dialogue(c.context, c.streak), c.line) << static_cast<int>(c.context) << " streak " << c.streak;
  }
}

TEST(MascotDialogueTest, ResolveFillsEveryPlaceholderOrItsFallback) {
  // The name stands at both ends to show that every occurrence is filled, not just the first.
  const std::string line =
      "{name|friend}/{deck|your deck}/{streak}/{streak+1}/{weeks}/{daysSince|a while}/{partOfDay|today}/"
      "{name|friend}";
  // The tokens are the days since the last review, the name, the deck, the part of day and the
  // streak. The weeks follow from the streak: 15 / 7 gives 2.
  const DialogueTokens full{3, "Ada", "Spanish", "evening", 15};
  EXPECT_EQ(resolve(line, full), "Ada/Spanish/15/16/2/3/evening/Ada");
  // An absent day count and empty names take the text after the bar, while a streak of 0 is a
  // value and is printed as 0.
  const DialogueTokens empty{std::nullopt, "", "", "night", 0};
  EXPECT_EQ(resolve(line, empty), "friend/your deck/0/1/0/a while/night/friend");
}

// Each kind of placeholder is filled over the result of the kinds before:
// placeholders inside a name are filled by later kinds, not earlier ones.
TEST(MascotDialogueTest, PlaceholdersInsideNamesAreFilledByTheLaterKinds) {
  // The name goes in first and brings {streak} and a second deck placeholder with it. Both deck
  // placeholders then become "{name|friend} {weeks}", whose name part stays as it is because names
  // are already done. Last, the streak gives 14 and the weeks 14 / 7 = 2.
  const DialogueTokens tokens{2, "Ada {streak} {deck|your deck}", "{name|friend} {weeks}", "morning", 14};
  EXPECT_EQ(resolve("Welcome back to {deck|your deck}, {name|friend}.", tokens),
            "Welcome back to {name|friend} 2, Ada 14 {name|friend} 2.");
}

TEST(MascotDialogueTest, PartOfDayFollowsTheHour) {
  struct Case {
    int32_t hour;
    const char* part;
  };
  // The pairs sit on both sides of each change, at 5, 12, 17 and 23. Hours outside 0 to 23 read as
  // night.
  const Case cases[] = {{0, "night"},      {4, "night"},      {5, "morning"},  {11, "morning"},
                        {12, "afternoon"}, {16, "afternoon"}, {17, "evening"}, {22, "evening"},
                        {23, "night"},     {-1, "night"},     {24, "night"}};
  for (const Case& c : cases) EXPECT_EQ(part_of_day(c.hour), c.part) << c.hour;
}

}  // namespace
}  // namespace travik::gamification
