/*
 * Supplies the wording, rewards, particle end times and banner drag response of the celebrations,
 * computed from the arguments and fixed tables with no state kept. Titles, subtitles, gems and
 * freeze gifts share one table looked up by exact day count, so a streak of 8 days gets the
 * fallback texts and no reward. The banner's offset function feeds its opacity function.
 */
#include "app/mascot/logic/celebration.h"

#include <algorithm>
#include <cmath>

namespace travik::mascot {
namespace {

struct Milestone {
  int64_t days;
  const char* title;
  const char* subtitle;
  int64_t bonus;
  int freezes;
};

constexpr Milestone kMilestones[] = {
    {7, "1 Week Streak!", "Seven days! You're building a real habit!", 25, 0},
    {30, "1 Month Streak!", "Thirty days of dedication. I'm so proud of you!", 100, 0},
    {100, "100 Day Streak!", "One hundred days. You're legendary!", 250, 1},
    {200, "200 Day Streak!", "Two hundred. I've stopped counting for anyone else.", 400, 0},
    {365, "One Year Streak!", "A full year. An elephant never forgets — neither do you now.", 1000, 2},
    {500, "500 Day Streak!", "Five hundred days. This is just who you are now.", 1500, 0},
    {1000, "1,000 Day Streak!", "A thousand days. I'd bow, but the trunk gets in the way.", 3000, 3},
};

const Milestone* find(int64_t days) {
  for (const Milestone& m : kMilestones)
    if (m.days == days) return &m;
  // Null sends each caller to its own fallback.
  return nullptr;
}

}  // namespace

std::string milestone_title(int64_t days) {
  if (const Milestone* m = find(days)) return m->title;
  return std::to_string(days) + " Day Streak!";
}

std::string milestone_subtitle(int64_t days) {
  if (const Milestone* m = find(days)) return m->subtitle;
  return "Amazing streak!";
}

int milestone_freeze_gifts(int64_t days) {
  const Milestone* m = find(days);
  return m ? m->freezes : 0;
}

std::string freeze_gift_line(int64_t days) {
  const int count = milestone_freeze_gifts(days);
  if (count == 1) return "+1 streak freeze, on me. You've earned some slack.";
  // A day count without a gift also ends here and reads "+0 streak freezes", so the caller decides
  // whether the line is shown.
  return "+" + std::to_string(count) + " streak freezes, on me. You've earned some slack.";
}

int64_t milestone_bonus_gems(int64_t days) {
  const Milestone* m = find(days);
  return m ? m->bonus : 0;
}

std::string comeback_message(int64_t days_away) {
  // The longer absence is tested first, which leaves 7 to 13 days for the week text.
  if (days_away >= 14) return "It's been " + std::to_string(days_away) + " days. I missed you.";
  if (days_away >= 7) return "A whole week! Welcome back.";
  return "I missed you these last " + std::to_string(days_away) + " days.";
}

// Gem i falls for 1.8 + 0.2 (i mod 4) s after 0.04 i s.
double gem_rain_end_seconds(int gem_count) {
  // The last gem to start need not land last, because the fall time cycles by four. With 5 gems,
  // gem 3 ends at 0.12 + 2.4 = 2.52 s but gem 4 at 0.16 + 1.8 = 1.96 s. No gems give 0.
  double end = 0;
  for (int i = 0; i < gem_count; ++i) end = std::max(end, 0.04 * i + 1.8 + 0.2 * (i % 4));
  return end;
}

// Dot i falls for 2.0 + 0.2 (i mod 4) s after 0.05 i s.
double confetti_end_seconds() {
  // With 20 dots the result comes from dot 19: 0.95 + 2.6 = 3.55 s.
  double end = 0;
  for (int i = 0; i < kConfettiCount; ++i) end = std::max(end, 0.05 * i + 2.0 + 0.2 * (i % 4));
  return end;
}

double banner_drag_offset(double translation) {
  // Upward drags are followed one to one. Downward ones meet growing resistance: 16 points move
  // the banner 6, and from 64 points on it stays at 12.
  if (translation <= 0) return translation;
  return std::min(1.5 * std::sqrt(translation), 12.0);
}

double banner_opacity(double drag_offset) {
  // Only an upward offset fades the banner: -20 is half the dismiss distance and gives 0.7, and
  // from -40 on the opacity stays at 0.4.
  const double progress = drag_offset < 0 ? std::min(drag_offset / -kBannerDismissDistance, 1.0) : 0.0;
  return 1 - 0.6 * progress;
}

}  // namespace travik::mascot
