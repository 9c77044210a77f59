/*
 * Gathers the results of the streak rules into one map of Qt values. The strip is computed first
 * and its full-week answer is taken once, so the flag, the caption and the spoken summary agree.
 */
#include "streak_card_info.h"

#include <QString>
#include <QVariantList>

#include "streak_rules.h"

namespace travik::features::dashboard {

QVariantMap streak_card_info(int64_t streak, int64_t longest, const std::vector<HeatmapDay>& heatmap,
                             std::chrono::year_month_day today) {
  const auto q = [](const std::string& text) { return QString::fromStdString(text); };
  const auto tier = streak_tier(streak);
  const auto days = recent_days(heatmap, today);
  const bool full_week = has_full_week(days);
  QVariantList day_list;
  for (bool active : days) day_list.append(active);
  // The tier goes out as its enum number, so reordering StreakTier changes what the card receives.
  // The hint is empty once no higher tier is left.
  return {{"tier", int(tier)},
          {"tierName", q(tier_name(tier))},
          {"hint", q(next_tier_hint(streak).value_or(""))},
          {"unit", q(streak_unit(streak))},
          {"days", day_list},
          {"fullWeek", full_week},
          {"caption", q(strip_caption(full_week))},
          {"summary", q(streak_summary(streak, longest, full_week))}};
}

}  // namespace travik::features::dashboard
