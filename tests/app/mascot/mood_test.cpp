/*
 * Pins the mood table: the order and spelling of the raw names, what the traits, sprite frames and
 * tap lines hold for chosen moods, and the parsing of event names. The tests share no state and
 * query the lookup functions directly. The order fixed by the first test matters to later ones,
 * which collect names while walking all_moods() or compare moods with >=.
 */
#include "app/mascot/logic/mood.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace travik::mascot {
namespace {

TEST(Mood, TheTwentyFourInDeclarationOrder) {
  const std::vector<std::string> expected{
      "happy",       "encouraging", "sad",     "desperate", "angry",     "celebrating", "sleeping", "proud",
      "thinking",    "pleading",    "dead",    "begging",   "buff",      "countdown",   "crying",   "euphoric",
      "facepressed", "ghost",       "hopeful", "judging",   "panicking", "smug",        "watching", "worried"};
  std::vector<std::string> names;
  for (Mood mood : all_moods()) names.emplace_back(raw_value(mood));
  EXPECT_EQ(names, expected);
  // Positions count from zero, so index 10 is the eleventh name.
  EXPECT_EQ(raw_value(all_moods()[10]), "dead");
}

TEST(Mood, FromRawIsExact) {
  EXPECT_EQ(mood_from_raw("facepressed"), Mood::facepressed);
  // Parsing folds no case and trims no spaces; a near miss gives an empty optional rather than
  // some default mood.
  for (const char* text : {"Happy", " happy", "happy ", "", "HAPPY", "unknown"})
    EXPECT_FALSE(mood_from_raw(text).has_value()) << text;
  for (Mood mood : all_moods()) EXPECT_EQ(mood_from_raw(raw_value(mood)), mood);
}

TEST(Mood, BodiesAndFrames) {
  struct Case {
    Mood mood;
    const char* body;
  };
  const Case cases[] = {{Mood::proud, "travik-celebrating-body"},
                        {Mood::sleeping, "travik-happy-body"},
                        {Mood::begging, "travik-begging-anim-01"},
                        {Mood::pleading, "travik-desperate-body"},
                        {Mood::worried, "travik-worried-anim-01"}};
  for (const Case& c : cases) EXPECT_EQ(traits(c.mood).body_image, c.body) << raw_value(c.mood);

  // File names count from 01 with two digits while the list counts from 0, so index 9 is "anim-10"
  // and the thirtieth frame comes last.
  const auto ghost = sprite_frame_names(Mood::ghost);
  EXPECT_EQ(ghost.front(), "travik-ghost-anim-01");
  EXPECT_EQ(ghost[9], "travik-ghost-anim-10");
  EXPECT_EQ(ghost.back(), "travik-ghost-anim-30");
  // From `begging` on, the body is the first sprite frame.
  for (Mood mood : all_moods())
    if (mood >= Mood::begging) EXPECT_EQ(traits(mood).body_image, sprite_frame_names(mood)[0]);
}

TEST(Mood, TapLinesColoursAndBlinkers) {
  const std::array<std::string_view, 4> dead{"...", ".", "..", "....."};
  EXPECT_EQ(tap_lines(Mood::dead), dead);
  EXPECT_EQ(tap_lines(Mood::happy)[3], "Hi there friend!");
  EXPECT_EQ(traits(Mood::judging).burst_color, 0x7c3aedu);
  EXPECT_EQ(traits(Mood::countdown).burst_color, 0xff6b6bu);

  // Collected in all_moods() order, so the expected list must keep that order too. Sleeping and
  // dead are left out, as is every mood from begging on.
  std::vector<std::string_view> blinkers;
  for (Mood mood : all_moods())
    if (traits(mood).blinks) blinkers.push_back(raw_value(mood));
  const std::vector<std::string_view> expected{"happy",       "encouraging", "sad",      "desperate", "angry",
                                               "celebrating", "proud",       "thinking", "pleading"};
  EXPECT_EQ(blinkers, expected);
}

TEST(Mood, Events) {
  EXPECT_EQ(event_from_name("bounce"), MascotEvent::bounce);
  EXPECT_EQ(event_from_name("wince"), MascotEvent::wince);
  EXPECT_FALSE(event_from_name("Bounce").has_value());
  EXPECT_FALSE(event_from_name("").has_value());
}

}  // namespace
}  // namespace travik::mascot
