/*
 * Looks up what belongs to a mood in two constant tables with one row per mood, indexed by the
 * enumerator's number. The rows must therefore stay in the order of the Mood enum; a row moved out
 * of place still compiles and gives one mood another's look or lines. Text names become moods
 * again by a scan of the same raw field that sprite frame names are built from. All the data is
 * constant, so the functions can be called in any order.
 */
#include "app/mascot/logic/mood.h"

#include <cstdio>

#include "app/mascot/logic/palette.h"

namespace travik::mascot {
namespace {

// The first eleven rows name a "-body" picture, and some share one: happy, encouraging, sleeping
// and thinking have the same. The other thirteen name frame 01 of their own animation, the string
// sprite_frame_names() gives at index 0, so a changed raw value needs its picture changed here
// too.
constexpr std::array<MoodTraits, kMoodCount> kTraits{{
    {"happy", "Ready to learn!", "travik-happy-body", palette::success, true, -1, Glow::none},
    {"encouraging", "You've got this!", "travik-happy-body", palette::accent, true, -1, Glow::none},
    {"sad", "I miss studying together...", "travik-sad-body", palette::info_blue, true, 0.5, Glow::blue},
    {"desperate", "Please come back!", "travik-desperate-body", palette::danger, true, -1, Glow::blue},
    {"angry", "Your streak is at risk!", "travik-angry-body", palette::danger, true, -1, Glow::red},
    {"celebrating", "Amazing work today!", "travik-celebrating-body", palette::success, true, -3, Glow::gold},
    {"sleeping", "zzz...", "travik-happy-body", palette::text_tertiary, false, 0.5, Glow::none},
    {"proud", "Look how far you've come!", "travik-celebrating-body", palette::success, true, -1, Glow::none},
    {"thinking", "Hmm, let me think...", "travik-happy-body", palette::accent, true, -1, Glow::none},
    {"pleading", "Just one review?", "travik-desperate-body", palette::info_blue, true, -1, Glow::blue},
    {"dead", "...", "travik-dead-body", palette::text_tertiary, false, 0.5, Glow::none},
    {"begging", "Pretty please?", "travik-begging-anim-01", palette::blush, false, -1, Glow::none},
    {"buff", "Look at these gains!", "travik-buff-anim-01", palette::warning, false, -1, Glow::none},
    {"countdown", "Tick tock...", "travik-countdown-anim-01", palette::danger, false, -1, Glow::none},
    {"crying", "I really miss our sessions...", "travik-crying-anim-01", palette::info_blue, false, -1, Glow::none},
    {"euphoric", "WE DID IT!", "travik-euphoric-anim-01", palette::blush, false, -1, Glow::none},
    {"facepressed", "Oh no, not again...", "travik-facepressed-anim-01", palette::danger, false, -1, Glow::none},
    {"ghost", "Boo. I mean — I'm still here.", "travik-ghost-anim-01", palette::text_tertiary, false, -1, Glow::none},
    {"hopeful", "Today could be the day!", "travik-hopeful-anim-01", palette::warning, false, -1, Glow::none},
    {"judging", "...Really?", "travik-judging-anim-01", palette::deep_violet, false, -1, Glow::none},
    {"panicking", "Wait, don't go!", "travik-panicking-anim-01", palette::danger, false, -1, Glow::none},
    {"smug", "Told you I had this.", "travik-smug-anim-01", palette::accent, false, -1, Glow::none},
    {"watching", "I see you over there.", "travik-watching-anim-01", palette::warning, false, -1, Glow::none},
    {"worried", "Everything okay over there?", "travik-worried-anim-01", palette::warning, false, -1, Glow::none},
}};

using Lines = std::array<std::string_view, 4>;
// Four lines for each mood. A row with fewer would still compile, with empty text in the gap, and
// a tap landing there would say nothing.
constexpr std::array<Lines, kMoodCount> kTapLines{{
    {"Hi!", "Let's study!", "I believe in you!", "Hi there friend!"},
    {"You got this!", "One card at a time.", "Just start!", "I'm rooting for you."},
    {"I missed you...", "Want to study together?", "Just one card?", "Please come back."},
    {"I'm worried about you!", "Your streak!", "Don't lose it now!", "Quick — one card!"},
    {"Hmph.", "I'm not mad. Just disappointed.", "Your streak!", "We need to talk."},
    {"Woo!", "You did it!", "Look at you go!", "Amazing!"},
    {"zzz...", "...", "Five more minutes...", "Mmf."},
    {"Look how far you've come.", "I'm proud of you.", "Keep climbing!", "You earned this."},
    {"Hmm...", "Let me think.", "What if...", "Interesting."},
    {"Please?", "Just one?", "I really missed you.", "It would mean a lot."},
    {"...", ".", "..", "....."},
    {"Pretty please?", "Just one card?", "I'll be so happy.", "It would mean everything."},
    {"Look at these gains!", "Strong brain, strong trunk.", "One more rep — I mean card!", "We're getting stronger."},
    {"Tick tock...", "Time's running out!", "Quick, before the day ends!", "Not much time left."},
    {"I really missed you...", "Don't leave again...", "Can we study together?", "Sniff... you came back."},
    {"WE DID IT!", "Best day ever!", "I can't stop bouncing!", "YESSS!"},
    {"Oh no, not again...", "Let's pretend that didn't happen.", "We can fix this.", "Deep breaths."},
    {"Boo!", "I'm still here...", "Don't forget me...", "Remember me?"},
    {"Today could be the day!", "I've got a good feeling.", "Fingers crossed!", "Let's make it happen."},
    {"...Really?", "Hmm. Interesting choice.", "Go on, prove me wrong.", "I'm watching."},
    {"Wait, don't go!", "The streak! THE STREAK!", "Quick — one card!", "No no no no!"},
    {"Told you I had this.", "Too easy.", "As expected.", "Naturally."},
    {"I see you over there.", "Just observing.", "Don't mind me.", "Nothing to see here."},
    {"Everything okay?", "I'm a little worried...", "Want to do one card together?", "You've got this... right?"},
}};

// The casts yield every mood only while the enumerators run from 0 to kMoodCount - 1 without gaps.
// A new mood needs its enum entry, a higher kMoodCount and a row at the same position in both
// tables.
constexpr std::array<Mood, kMoodCount> make_all() {
  std::array<Mood, kMoodCount> all{};
  for (int i = 0; i < kMoodCount; ++i) all[static_cast<size_t>(i)] = static_cast<Mood>(i);
  return all;
}
constexpr std::array<Mood, kMoodCount> kAll = make_all();

}  // namespace

// The span points at static constant data, so callers may keep it.
std::span<const Mood> all_moods() { return kAll; }

// Precondition: mood is a declared enumerator, because its number is the index as it stands. The
// reference stays valid for the whole program.
const MoodTraits& traits(Mood mood) { return kTraits[static_cast<size_t>(mood)]; }

std::optional<Mood> mood_from_raw(std::string_view raw) {
  // The raw values are unique, so the first match is the only one. An empty string equals no row
  // and gives no mood.
  for (Mood mood : kAll)
    if (traits(mood).raw == raw) return mood;
  return std::nullopt;
}

const std::array<std::string_view, 4>& tap_lines(Mood mood) { return kTapLines[static_cast<size_t>(mood)]; }

std::array<std::string, kSpriteFrameCount> sprite_frame_names(Mood mood) {
  std::array<std::string, kSpriteFrameCount> names;
  for (int i = 0; i < kSpriteFrameCount; ++i) {
    // Two digits and the terminator take three of the four bytes. Names count from 1 and the array
    // from 0, so index 9 for sad is "travik-sad-anim-10".
    char number[4];
    std::snprintf(number, sizeof number, "%02d", i + 1);
    names[static_cast<size_t>(i)] = "travik-" + std::string(raw_value(mood)) + "-anim-" + number;
  }
  return names;
}

// Exact and case-sensitive. "smug" is also a mood's raw value, but here it names a one-shot
// reaction, a separate type.
std::optional<MascotEvent> event_from_name(std::string_view name) {
  if (name == "wince") return MascotEvent::wince;
  if (name == "smug") return MascotEvent::smug;
  if (name == "bounce") return MascotEvent::bounce;
  return std::nullopt;
}

}  // namespace travik::mascot
