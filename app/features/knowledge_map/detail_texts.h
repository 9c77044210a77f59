// The words and figures of the cluster detail sheet: percentages, health
// colours, bar fills, the kind badge, statistic chips, the summary line and
// a row's subtitle. Pure; no Qt.
#pragma once

#include <string>
#include <vector>

#include "map_records.h"

namespace travik::features::knowledge_map {

// v clamped to 0..1 (NaN as 0).
double clamped_fraction(double v);
// The clamped fraction in whole percent, halves away from zero: "13%".
std::string percent_text(double v);

enum class Health { Destructive, Amber, Green };
// < 0.4 destructive, < 0.7 amber, otherwise green (of the clamped value).
Health health_of(double v);
// The coloured part of a bar `width` wide: width * v, at least 3 when v > 0.
double bar_fill_width(double v, double width);

struct KindBadge {
  const char* symbol;
  const char* label;
};
KindBadge kind_badge(ClusterDetail::Kind kind);

enum class ChipTint { Danger, Secondary };
struct Chip {
  std::string icon;
  std::string text;
  ChipTint tint = ChipTint::Secondary;
};
// Weak cards, mean difficulty, answer time: each only when it has a value.
std::vector<Chip> detail_chips(const ClusterDetail& detail);

// "12 cards · 3 due · 2 learning".
std::string summary_line(const ClusterDetail& detail);
// "10 cards · 2 weak · 46% mastery".
std::string row_subtitle(const ClusterDetailRow& row);

}  // namespace travik::features::knowledge_map
