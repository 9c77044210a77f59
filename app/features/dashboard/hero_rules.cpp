/*
 * Chooses the texts, tones and study deck of the dashboard's hero area from the day's statistics.
 * The headline, subtitle and widget prompt all rest on daily_goal_met, so they agree on whether
 * the day is done. The functions keep no state and depend on their arguments alone.
 */
#include "hero_rules.h"

#include <algorithm>
#include <cmath>

namespace travik::features::dashboard {
namespace {

// A retention of 0 is ambiguous: with cards studied today it is a real 0%, without any it means no
// data. NaN and infinity are refused because they cannot be rounded to a number.
bool retention_measured(const DashboardStats& stats) {
  if (!std::isfinite(stats.retention_pct)) return false;
  return stats.retention_pct > 0 || stats.studied_today > 0;
}

ValueTone retention_tone(double pct) {
  if (pct >= 80) return ValueTone::success;
  if (pct >= 60) return ValueTone::warning;
  if (pct >= 40) return ValueTone::text_primary;
  return ValueTone::destructive;
}

std::string streak_line(int64_t streak) {
  std::string line = std::to_string(streak) + " day streak";
  if (streak >= 7) line += " \U0001F525";
  return line + " \u2022 Come back tomorrow!";
}

}  // namespace

int64_t round_half_away(double value) { return std::llround(value); }

RetentionTile retention_tile(const DashboardStats& stats) {
  if (!retention_measured(stats)) {
    return {"\u2014", ValueTone::text_muted, "Retention not measured yet"};
  }
  const std::string rounded = std::to_string(round_half_away(stats.retention_pct));
  // The tone uses the unrounded value, so 79.6 reads "80%" but still gets the warning tone.
  return {rounded + "%", retention_tone(stats.retention_pct), rounded + "% retention"};
}

DueTile due_tile(const DashboardStats& stats) {
  const std::string due = std::to_string(stats.total_due);
  if (stats.total_due == 0) return {due, false, "No cards due today", ""};
  return {due, true, due + " cards due today", "Click to start reviewing"};
}

bool daily_goal_met(const DashboardStats& stats, int64_t goal) {
  if (goal > 0 && stats.studied_today >= goal) return true;
  if (goal <= 0 && stats.studied_today > 0) return true;
  // Clearing everything due also counts: with a goal of 20, 12 studied and none due, the day is
  // done. With nothing studied it never is.
  return stats.studied_today > 0 && stats.total_due == 0;
}

bool shows_widget_prompt(const DashboardStats& stats, int64_t goal, bool prompt_done) {
  return !prompt_done && daily_goal_met(stats, goal) && stats.streak >= 2;
}

std::string hero_headline(const DashboardStats& stats, int64_t goal) {
  if (daily_goal_met(stats, goal)) return "Daily goal complete!";
  if (stats.studied_today > 0) return "Nice pace \u2014 keep it rolling!";
  return "Let's study together!";
}

std::string hero_subtitle(const DashboardStats& stats, int64_t goal) {
  // A goal of zero or less is treated as 1, so the number of new cards offered does not drop to 0
  // or below.
  const int64_t floored_goal = std::max<int64_t>(goal, 1);
  if (daily_goal_met(stats, goal)) {
    // Cards can still be due here, because reaching the goal is enough to finish the day.
    if (stats.total_due >= 1) return std::to_string(stats.total_due) + " more due if you're feeling it";
    if (stats.streak >= 1) return streak_line(stats.streak);
    return "All caught up for today!";
  }
  if (stats.studied_today >= 1) {
    const int64_t to_go = std::max<int64_t>(floored_goal - stats.studied_today, 0);
    return std::to_string(to_go) + " to go for today's goal";
  }
  if (stats.total_due == 1) return "1 card waiting for you";
  if (stats.total_due > 1) return std::to_string(stats.total_due) + " cards waiting for you";
  if (stats.total_new >= 1) {
    // Offers no more than the goal: goal 20 with 50 new cards says 20, with 8 new cards says 8.
    return std::to_string(std::min(floored_goal, stats.total_new)) + " new cards ready to learn";
  }
  return "All caught up for today!";
}

const DashboardDeck* next_study_deck(const std::vector<DashboardDeck>& decks) {
  const DashboardDeck* most_due = nullptr;
  for (const auto& deck : decks) {
    // The strict comparison lets the earlier deck win a tie: due counts 5, 9, 9 pick the second
    // deck.
    if (deck.due_count > 0 && (!most_due || deck.due_count > most_due->due_count)) most_due = &deck;
  }
  if (most_due) return most_due;
  // Reached when no deck has due cards; the first deck with new cards is taken, however many it
  // has. The result points into `decks`, or is null when there is nothing to study.
  for (const auto& deck : decks) {
    if (deck.new_count > 0) return &deck;
  }
  return nullptr;
}

}  // namespace travik::features::dashboard
