/*
 * Turns a mascot mood name into the colours and motion of the rainbow line. The data is layered:
 * styles view hex palettes through spans, and the mood table points at styles, so several moods
 * can share one. The lookup returns a reference into this static data, so callers own nothing.
 */
#include "app/ui/badges/rainbow_palette.h"

#include <algorithm>
#include <array>
#include <utility>

namespace travik::ui {
namespace {

// Each palette in this group starts and ends on the same colour, so its two ends match where the
// line repeats. Keep that when changing a colour.
constexpr std::array<std::string_view, 7> kHappy{"a78bfa", "818cf8", "60a5fa", "34d399", "fbbf24", "f472b6", "a78bfa"};
constexpr std::array<std::string_view, 4> kSad{"60a5fa", "3b82f6", "6366f1", "60a5fa"};
constexpr std::array<std::string_view, 5> kDesperate{"ef4444", "f59e0b", "ef4444", "f97316", "ef4444"};
constexpr std::array<std::string_view, 5> kCelebrating{"fbbf24", "f59e0b", "f472b6", "a78bfa", "fbbf24"};
constexpr std::array<std::string_view, 3> kSleeping{"475569", "64748b", "475569"};
constexpr std::array<std::string_view, 5> kThinking{"a78bfa", "8b7cf6", "6366f1", "818cf8", "a78bfa"};
constexpr std::array<std::string_view, 2> kDead{"334155", "334155"};
constexpr std::array<std::string_view, 3> kGhost{"64748b", "94a3b8", "64748b"};
constexpr std::array<std::string_view, 4> kHopeful{"fcd34d", "fbbf24", "f59e0b", "fcd34d"};
constexpr std::array<std::string_view, 3> kJudging{"8b7cf6", "6d28d9", "8b7cf6"};
constexpr std::array<std::string_view, 4> kSmug{"c4b5fd", "a78bfa", "8b7cf6", "c4b5fd"};

// This is the one style that does not reverse: its sweep is a full 360 degrees, so the hue ends
// where it began and can start over without a jump.
const RainbowStyle kHappyStyle{kHappy, 360, 4, false, 1};
const RainbowStyle kSadStyle{kSad, 15, 6, true, 1};
const RainbowStyle kDesperateStyle{kDesperate, 25, 1.8, true, 1};
const RainbowStyle kCelebratingStyle{kCelebrating, 40, 2.5, true, 1};
const RainbowStyle kSleepingStyle{kSleeping, 5, 12, true, 0.5};
const RainbowStyle kThinkingStyle{kThinking, 20, 5, true, 1};
const RainbowStyle kDeadStyle{kDead, 0, 20, true, 0.3};
const RainbowStyle kGhostStyle{kGhost, 5, 10, true, 1};
const RainbowStyle kHopefulStyle{kHopeful, 20, 5, true, 1};
const RainbowStyle kJudgingStyle{kJudging, 20, 5, true, 1};
const RainbowStyle kSmugStyle{kSmug, 20, 5, true, 1};

// The size must equal the number of rows. A spare row would hold an empty name and a null style,
// which looking up an empty mood would dereference.
const std::array<std::pair<std::string_view, const RainbowStyle*>, 24> kMoods{{
    {"happy", &kHappyStyle},
    {"encouraging", &kHappyStyle},
    {"sad", &kSadStyle},
    {"desperate", &kDesperateStyle},
    {"angry", &kDesperateStyle},
    {"celebrating", &kCelebratingStyle},
    {"sleeping", &kSleepingStyle},
    {"proud", &kCelebratingStyle},
    {"thinking", &kThinkingStyle},
    {"pleading", &kSadStyle},
    {"dead", &kDeadStyle},
    {"begging", &kSadStyle},
    {"buff", &kCelebratingStyle},
    {"countdown", &kDesperateStyle},
    {"crying", &kSadStyle},
    {"euphoric", &kCelebratingStyle},
    {"facepressed", &kDesperateStyle},
    {"ghost", &kGhostStyle},
    {"hopeful", &kHopefulStyle},
    {"judging", &kJudgingStyle},
    {"panicking", &kDesperateStyle},
    {"smug", &kSmugStyle},
    {"watching", &kJudgingStyle},
    {"worried", &kSadStyle},
}};

}  // namespace

const RainbowStyle& rainbow_style(std::string_view mood) {
  // Compares whole names, case included: "Sad" is not "sad" and gets the fallback.
  const auto it = std::ranges::find(kMoods, mood, &std::pair<std::string_view, const RainbowStyle*>::first);
  return it == kMoods.end() ? kHappyStyle : *it->second;
}

}  // namespace travik::ui
