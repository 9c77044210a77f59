// The few core operations the dashboard uses. The application passes the
// facade behind it (FacadeDashboardCore); tests pass a fake. Every call may
// run on a worker thread, so an implementation must be callable from any
// thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/text/left_out_media_text.h"
#include "dashboard_records.h"

namespace travik::features::dashboard {

// Everything one load shows.
struct DashboardSnapshot {
  std::vector<DashboardDeck> decks;  // the core's order
  DashboardStats stats;
  std::vector<HeatmapDay> heatmap;    // oldest first
  std::vector<ForecastDay> forecast;  // overload flags not yet set
  std::optional<std::string> streak_at_risk_message;
};

// What a package import did; `errors` are the core's texts per failure.
struct PackageImport {
  int64_t decks_imported = 0;
  int64_t cards_imported = 0;
  int64_t cards_failed = 0;
  int64_t source_cards = 0;  // the package's cards behind the imported ones (several per note)
  int64_t media_extracted = 0;
  int64_t reviews_imported = 0;
  int64_t tags_imported = 0;
  std::vector<std::string> errors;
  int64_t warning_count = 0;
  // The media files the cards name that did not arrive, with why.
  std::vector<ui::LeftOutMediaText> media_left_out;
};

// What a deck archive import did.
struct ArchiveImport {
  std::string deck_name;  // as stored
  int64_t cards_imported = 0;
  // The media files the cards name that did not arrive, with why.
  std::vector<ui::LeftOutMediaText> media_left_out;
};

// Failures carry the text the user sees.
template <class T>
using CoreResult = std::expected<T, std::string>;

class DashboardCore {
 public:
  virtual ~DashboardCore() = default;

  // False while no database is open.
  virtual bool available() const = 0;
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
  virtual CoreResult<void> dismiss_streak_alert(const std::string& user_id) = 0;
  // The bytes of a Travik deck archive; the caller bounds their size.
  virtual CoreResult<ArchiveImport> import_deck_archive(const std::string& user_id, const std::string& bytes) = 0;
  // `path` is a private copy of an Anki package that the caller removes.
  virtual CoreResult<PackageImport> import_package(const std::string& user_id, const std::string& path) = 0;
};

}  // namespace travik::features::dashboard
