// What the stat tiles and the hero panel say: the retention and due-today
// tiles, whether the daily goal is met, the headline and subtitle, and the
// deck Study Now opens. All of it is recomputed from the latest load and the
// stored daily goal; nothing is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dashboard_records.h"

namespace travik::features::dashboard {

// Colour roles of a value text; the view maps them to its colour tokens.
enum class ValueTone { success, warning, text_primary, destructive, text_muted };

struct RetentionTile {
  std::string value_text;  // "85%", or an em dash before anything was measured
  ValueTone tone;
  std::string spoken;  // accessibility label
};

struct DueTile {
  std::string value_text;
  bool enabled;  // false while nothing is due
  std::string spoken;
  std::string hint;  // empty while nothing is due
};

// `value` rounded to the nearest integer, halves away from zero.
int64_t round_half_away(double value);

// Retention is measured once it is above 0 or anything was studied today;
// a value that is not finite counts as not measured. The colour follows the
// unrounded value: >= 80 success, >= 60 warning, >= 40 primary, else
// destructive.
RetentionTile retention_tile(const DashboardStats& stats);
DueTile due_tile(const DashboardStats& stats);

// Met when the goal (> 0) is reached, when the goal is off (<= 0) and
// anything was studied, or when something was studied and nothing is due.
bool daily_goal_met(const DashboardStats& stats, int64_t goal);
// The add-widget prompt: not yet dismissed, goal met, streak of 2 or more.
bool shows_widget_prompt(const DashboardStats& stats, int64_t goal, bool prompt_done);

std::string hero_headline(const DashboardStats& stats, int64_t goal);
std::string hero_subtitle(const DashboardStats& stats, int64_t goal);

// The deck to study next, over the flat list (own counts): the most due
// cards (the first on ties), else the first with new cards, else none.
const DashboardDeck* next_study_deck(const std::vector<DashboardDeck>& decks);

}  // namespace travik::features::dashboard
