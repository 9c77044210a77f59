// Plain records the dashboard's rules work on. They hold the facade's
// values unchanged; nothing here depends on Qt, so the rules that read them
// are tested without a GUI.
#pragma once

#include <cstdint>
#include <string>

namespace travik::features::dashboard {

// One deck as the dashboard shows it.
struct DashboardDeck {
  std::string id;
  std::string name;  // "::" separates folder segments; see display_name()
  std::string description;
  std::string parent_id;  // empty for a top-level deck
  int64_t card_count = 0;
  int64_t due_count = 0;
  int64_t new_count = 0;
  int64_t learning_count = 0;
  int64_t est_minutes = 0;  // estimated study minutes
  double mastery_pct = 0;   // percent, 0-100
  // The due cards in state review: due_count also holds the learning cards
  // that are due, which learning_count already shows.
  int64_t review_due_count = 0;

  bool operator==(const DashboardDeck&) const = default;
};

// The collection-wide numbers of one load.
struct DashboardStats {
  int64_t streak = 0;
  int64_t longest_streak = 0;
  int64_t gems = 0;
  int64_t total_due = 0;
  int64_t total_new = 0;
  double retention_pct = 0;  // percent, 0-100; 0 when nothing was measured
  int64_t studied_today = 0;

  bool operator==(const DashboardStats&) const = default;
};

// The reviews of one local day; `date` is "yyyy-MM-dd".
struct HeatmapDay {
  std::string date;
  int64_t count = 0;
};

// The reviews scheduled for one day ahead.
struct ForecastDay {
  std::string date;
  int64_t count = 0;
  bool is_overloaded = false;

  bool operator==(const ForecastDay&) const = default;
};

// The part of `name` after its last "::"; the whole name without one,
// empty when the name ends with "::".
std::string display_name(const DashboardDeck& deck);

}  // namespace travik::features::dashboard
