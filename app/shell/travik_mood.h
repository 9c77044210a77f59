// The mascot's moods, in their fixed order. Views key their looks by these
// names; a name outside the list is never shown.
#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace travik::app {

inline constexpr std::array<std::string_view, 24> kTravikMoods = {
    "happy",     "encouraging", "sad",    "desperate", "angry",   "celebrating", "sleeping",  "proud",
    "thinking",  "pleading",    "dead",   "begging",   "buff",    "countdown",   "crying",    "euphoric",
    "facepressed", "ghost",     "hopeful", "judging",  "panicking", "smug",      "watching",  "worried"};

inline bool is_travik_mood(const QString& name) {
  for (std::string_view mood : kTravikMoods) {
    if (name == QLatin1String(mood.data(), static_cast<qsizetype>(mood.size()))) return true;
  }
  return false;
}

}  // namespace travik::app
