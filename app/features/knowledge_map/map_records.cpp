/*
 * Holds the heat mode tables, the colour ramp and the hand-off constructors shared by the map's
 * views. A mode's stored text is turned back by comparing it with raw_value for each entry of
 * all_heat_modes, so a new mode must be added to both, and to severity_of, to be selectable and
 * coloured.
 */
#include "map_records.h"

#include <algorithm>
#include <cmath>

namespace travik::features::knowledge_map {
namespace {

// Channels in 0..255; heat_color divides by 255 at the end.
struct Stop {
  double red, green, blue;
};
constexpr Stop kCool{68, 227, 169};
constexpr Stop kMiddle{252, 201, 77};
constexpr Stop kHot{255, 107, 107};

double between(double from, double to, double position) { return from + (to - from) * position; }

}  // namespace

const std::vector<GraphHeatMode>& all_heat_modes() {
  static const std::vector<GraphHeatMode> modes{GraphHeatMode::Difficulty, GraphHeatMode::TimeCost,
                                                GraphHeatMode::Lapses, GraphHeatMode::Coverage};
  return modes;
}

const char* raw_value(GraphHeatMode mode) {
  switch (mode) {
    case GraphHeatMode::Difficulty: return "difficulty";
    case GraphHeatMode::TimeCost: return "timeCost";
    case GraphHeatMode::Lapses: return "lapses";
    case GraphHeatMode::Coverage: return "coverage";
  }
  return "difficulty";
}

std::optional<GraphHeatMode> heat_mode_from_raw(const std::string& raw) {
  for (const auto mode : all_heat_modes()) {
    if (raw == raw_value(mode)) return mode;
  }
  return std::nullopt;
}

double severity_of(const HeatSeverities& severities, GraphHeatMode mode) {
  switch (mode) {
    case GraphHeatMode::Difficulty: return severities.difficulty;
    case GraphHeatMode::TimeCost: return severities.time_cost;
    case GraphHeatMode::Lapses: return severities.lapses;
    case GraphHeatMode::Coverage: return severities.coverage;
  }
  return 0.0;
}

HeatColor heat_color(double severity) {
  // NaN is caught first because std::clamp would pass it through unchanged.
  const double s = std::isnan(severity) ? 0.0 : std::clamp(severity, 0.0, 1.0);
  const bool first_half = s <= 0.5;
  const Stop& from = first_half ? kCool : kMiddle;
  const Stop& to = first_half ? kMiddle : kHot;
  // Stretches each half of the range to 0..1. Severity 0.25 gives position 0.5 between cool and
  // middle, so red is 68 + 184 * 0.5 = 160 before the division. At 0.5 the first half ends exactly
  // on the middle colour, where the second begins, so there is no jump.
  const double position = first_half ? s * 2.0 : (s - 0.5) * 2.0;
  return {between(from.red, to.red, position) / 255.0, between(from.green, to.green, position) / 255.0,
          between(from.blue, to.blue, position) / 255.0};
}

Handoff topic_handoff(const std::string& topic) { return {Handoff::Kind::Topic, topic, {}}; }
Handoff deck_handoff(const std::string& deck_id) { return {Handoff::Kind::Deck, deck_id, {}}; }
Handoff card_ids_handoff(std::vector<std::string> ids) { return {Handoff::Kind::CardIds, {}, std::move(ids)}; }

}  // namespace travik::features::knowledge_map
