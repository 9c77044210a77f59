// The few core operations the dashboard uses. The application passes the
// facade behind it (FacadeDashboardCore); tests pass a fake. Every call may
// run on a worker thread, so an implementation must be callable from any
// thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "dashboard_records.h"

namespace travik::features::dashboard {

// Everything one load shows.
struct DashboardSnapshot {
  std::vector<DashboardDeck> decks;  // the core's order
  DashboardStats stats;
  std::vector<HeatmapDay> heatmap;   // oldest first
  std::vector<ForecastDay> forecast; // overload flags not yet set
  std::optional<std::string> streak_at_risk_message;
};

// Failures carry the text the user sees.
template <class T>
using CoreResult = std::expected<T, std::string>;

class DashboardCore {
 public:
  virtual ~DashboardCore() = default;

  // None while no database is open.
  virtual CoreResult<std::optional<DashboardSnapshot>> load(const std::string& user_id) = 0;
  // Each fails with "Database not initialized" while no database is open.
  virtual CoreResult<void> create_deck(const std::string& user_id, const std::string& name,
                                       const std::string& description) = 0;
  // An empty parent id moves the deck to the top level. The core refuses a
  // move under the deck's own subtree.
  virtual CoreResult<void> set_deck_parent(const std::string& deck_id, const std::string& parent_id) = 0;
  // Deletes the deck and every deck below it, with their cards.
  virtual CoreResult<void> delete_deck(const std::string& deck_id) = 0;
};

}  // namespace travik::features::dashboard
