/*
 * Checks how the mascot picks its mood and its line of the day. MascotVoice gets a clock and a
 * history store from the test, so dates are fixed and stored lines can be inspected. The mood
 * comes from the last review day, the streak and the hour. A line comes from a bank chosen by
 * context and mood, starting at an index seeded by the date and the mood's scalar sum and passing
 * over lines in the history. The worked seeds in the tests depend on those sums.
 */
#include "app/mascot/logic/mascot_voice.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "tests/support/time_zone.h"

namespace travik::mascot {
namespace {

// Keeps the history in memory and counts writes, so a test can show that a call stored nothing.
// Reading an unknown key gives an empty list.
class MemoryHistory : public VoiceHistoryStore {
 public:
  std::vector<std::string> read(const std::string& key) override { return values[key]; }
  void write(const std::string& key, const std::vector<std::string>& lines) override {
    values[key] = lines;
    ++writes;
  }
  std::map<std::string, std::vector<std::string>> values;
  int writes = 0;
};

CivilDateTime at(int32_t year, int32_t month, int32_t day, int32_t hour) {
  return CivilDateTime{{year, month, day}, hour, 0, 0, 0};
}

TEST(MascotVoice, ScalarSumsOfTheFiveMoods) {
  // The sum adds up the code points: "happy" is 104 + 97 + 112 + 112 + 121 = 546. A changed sum
  // would shift the seeded lines expected below.
  EXPECT_EQ(scalar_sum("hopeful"), 755);
  EXPECT_EQ(scalar_sum("worried"), 764);
  EXPECT_EQ(scalar_sum("watching"), 853);
  EXPECT_EQ(scalar_sum("happy"), 546);
  EXPECT_EQ(scalar_sum("celebrating"), 1152);
  EXPECT_EQ(scalar_sum("é"), 0xe9);  // one scalar, not its two bytes
}

TEST(MascotVoice, Moods) {
  struct Case {
    std::optional<std::string> last;
    int64_t streak;
    int32_t hour;
    const char* mood;
  };
  // Today is 2026-05-10. A review today gives "happy", or "celebrating" from a streak of 7; one or
  // two days away gives "worried"; three days away or no review gives "hopeful". Under the hour
  // rule, 12 is "happy", 13 and 16 are "watching" and 17 is "worried".
  const Case cases[] = {
      {std::nullopt, 40, 9, "hopeful"},
      {"2026-05-10", 6, 20, "happy"},
      {"2026-05-10", 7, 20, "celebrating"},
      {"2026-05-09", 3, 9, "worried"},
      {"2026-05-08", 3, 9, "worried"},
      {"2026-05-07", 3, 9, "hopeful"},
      // Unreadable or future days fall to the hour rule.
      {"", 3, 12, "happy"},
      {"2026-5-9", 3, 13, "watching"},
      {"2026-05-11", 3, 16, "watching"},
      {"2026-05-11", 3, 17, "worried"},
  };
  MemoryHistory history;
  for (const Case& c : cases) {
    // The clock captures the loop's case by reference, so the voice is built anew inside the loop
    // and doesn't outlive it.
    MascotVoice voice([&] { return at(2026, 5, 10, c.hour); }, history);
    EXPECT_EQ(voice.mood(c.last, c.streak), c.mood) << c.last.value_or("none") << " " << c.hour;
  }
}

// In a zone that moves its clocks forward overnight, the day between
// yesterday and today lasts 23 hours; a review yesterday still counts as one
// day away.
TEST(MascotVoice, ACalendarDayAcrossTheSpringForwardNight) {
  // The zone has to be in place before the clock calls localtime_r, which converts with the
  // process's time zone.
  testing::ScopedTimeZone zone("America/New_York");                                 // DST from 2026-03-08 02:00
  const time_t nine_am = static_cast<time_t>(to_unix_seconds(at(2026, 3, 9, 13)));  // 09:00 EDT
  MemoryHistory history;
  MascotVoice voice(
      [nine_am] {
        tm local{};
        localtime_r(&nine_am, &local);
        return at(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour);
      },
      history);
  // Local midnights are only 82,800 seconds apart here, so whole-number division by 86,400 would
  // give 0 days and take the review for today's. The days must be counted on the calendar.
  EXPECT_EQ(voice.mood("2026-03-08", 5), "worried");  // the hour rule would say "happy"
}

TEST(MascotVoice, SeededLineOfTheDay) {
  MemoryHistory history;
  MascotVoice voice([] { return at(2026, 1, 1, 8); }, history);
  // 1 + 366 × 2026 + 546 = 742,063; mod 4 = 3.
  EXPECT_EQ(voice.line({VoiceContextKind::refresh}, "happy"), "Steady as we go.");
  EXPECT_EQ(history.values["mascotVoiceHistory.refresh"], std::vector<std::string>{"Steady as we go."});
}

TEST(MascotVoice, AThreeLineBankCyclesAndTheHistoryKeepsTwo) {
  MemoryHistory history;
  MascotVoice voice([] { return at(2026, 1, 1, 8); }, history);
  // hopeful: 1 + 741,516 + 755 = 742,272; mod 3 = 0.
  const VoiceContext reminder{VoiceContextKind::reminder};
  // The first call takes index 0. The next two pass over remembered lines, and by the third the
  // oldest has dropped out of the history, so the fourth call can use it again.
  EXPECT_EQ(voice.line(reminder, "hopeful"), "The cards remember you. Fondly.");
  EXPECT_EQ(voice.line(reminder, "hopeful"), "Deck reunion tonight. You're the guest of honor.");
  EXPECT_EQ(voice.line(reminder, "hopeful"), "No catch-up lecture. Just cards.");
  EXPECT_EQ(voice.line(reminder, "hopeful"), "The cards remember you. Fondly.");
  const std::vector<std::string> newest_first{"The cards remember you. Fondly.", "No catch-up lecture. Just cards."};
  EXPECT_EQ(history.values["mascotVoiceHistory.reminder"], newest_first);
}

TEST(MascotVoice, ShortBanksLeaveTheHistoryAlone) {
  MemoryHistory history;
  MascotVoice voice([] { return at(2026, 1, 1, 8); }, history);
  const std::string line = voice.line({VoiceContextKind::milestone, 50}, "happy");
  // Day 50 has no bank of its own and falls back to a shared pair of lines; either one is
  // accepted.
  EXPECT_TRUE(line == "Streak milestone. Onward." || line == "Quietly impressive.");
  // An empty mood and "Happy" with a capital are both unknown, and each context then has one fixed
  // line.
  EXPECT_EQ(voice.line({VoiceContextKind::refresh}, ""), "Your cards are waiting.");
  EXPECT_EQ(voice.line({VoiceContextKind::reminder}, "Happy"), "Time for today's review.");
  EXPECT_EQ(history.writes, 0);
  // A real milestone uses its own bank and the shared milestone history.
  voice.line({VoiceContextKind::milestone, 7}, "happy");
  // The key doesn't contain the day count, so milestones share one history.
  EXPECT_EQ(history.values["mascotVoiceHistory.milestone"].size(), 1u);
}

TEST(MascotVoice, EveryLineRememberedFallsBackToTheSeededOne) {
  MemoryHistory history;
  // A stored history longer than ours holding the whole three-line bank.
  const std::string seeded = "Your streak's flame is fine. I'm the one sweating.";  // 742,281 mod 3 = 0
  // No line in the bank is left unused, so the seeded one is repeated. It goes to the front, and
  // the list is cut from three entries to two.
  history.values["mascotVoiceHistory.atRisk"] = {"Streak's at risk. A few cards saves it.", seeded,
                                                 "I'm fanning the streak flame with my ears. Help."};
  MascotVoice voice([] { return at(2026, 1, 1, 8); }, history);
  EXPECT_EQ(voice.line({VoiceContextKind::at_risk}, "worried"), seeded);
  const std::vector<std::string> cut{seeded, "Streak's at risk. A few cards saves it."};
  EXPECT_EQ(history.values["mascotVoiceHistory.atRisk"], cut);
}

TEST(MascotVoice, ANegativeSeedUsesItsMagnitude) {
  MemoryHistory history;
  // Year −3000: 1 − 1,098,000 + 546 = −1,097,453, magnitude mod 4 = 1.
  MascotVoice voice([] { return at(-3000, 1, 1, 8); }, history);
  // In C++ the remainder of −1,097,453 by 4 is −1, which is no valid index; taking the magnitude
  // first gives 1.
  EXPECT_EQ(voice.line({VoiceContextKind::refresh}, "happy"), "Quiet morning. Good for thinking.");
}

}  // namespace
}  // namespace travik::mascot
