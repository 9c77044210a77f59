// The texts and numbers of the celebration popups, the streak milestone
// celebration and the streak-freeze banner. Qt-free.
#pragma once

#include <cstdint>
#include <string>

namespace travik::mascot {

// "1 Week Streak!", "1 Month Streak!", … or "<days> Day Streak!" (no
// grouping) for a length outside the milestone table.
std::string milestone_title(int64_t days);
// The mascot's line for the milestone; "Amazing streak!" outside the table.
std::string milestone_subtitle(int64_t days);
// The streak freezes a milestone gives away (100 → 1, 365 → 2, 1000 → 3;
// 0 otherwise). Mirrors the core's streak rules.
int milestone_freeze_gifts(int64_t days);
// "+1 streak freeze, on me. …" or "+N streak freezes, on me. …".
std::string freeze_gift_line(int64_t days);
// The bonus the home screen shows for a milestone (7 → 25 … 1000 → 3000;
// 0 otherwise). Mirrors the core's streak rules.
int64_t milestone_bonus_gems(int64_t days);

// The welcome-back popup's line for `days_away` days.
std::string comeback_message(int64_t days_away);

// When the last particle of a burst has landed, in seconds after its start.
double gem_rain_end_seconds(int gem_count);
inline constexpr int kConfettiCount = 20;
double confetti_end_seconds();

// The streak-freeze banner under a vertical drag of `translation` points
// (negative is upwards): the offset it follows and its opacity.
double banner_drag_offset(double translation);
double banner_opacity(double drag_offset);
// An upward release past this many points dismisses the banner.
inline constexpr double kBannerDismissDistance = 40;
inline constexpr double kBannerSeconds = 5;

}  // namespace travik::mascot
