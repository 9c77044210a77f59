/*
 * Translates between the dashboard's records and the application's facade. Each operation asks the
 * source for the database, stops if there is none, makes one facade call and converts the answer,
 * turning a facade error into its display text. No data is kept between calls, so a database that
 * appears or goes away is noticed at the next one.
 */
#include "facade_dashboard_core.h"

namespace travik::features::dashboard {
namespace {

constexpr char kNoDatabase[] = "Database not initialized";

// The values are matched by position, in the field order of DashboardDeck, with review_due_count
// last. Two counts swapped here would still compile and show up as wrong numbers, so change both
// sides together.
DashboardDeck deck_from(const facade::FfiDeck& d) {
  return {d.id,        d.name,           d.description, d.parent_id,   d.card_count,      d.due_count,
          d.new_count, d.learning_count, d.est_minutes, d.mastery_pct, d.review_due_count};
}

DashboardSnapshot snapshot_from(const facade::FfiDashboardData& data) {
  DashboardSnapshot s;
  s.decks.reserve(data.decks.size());
  for (const auto& d : data.decks) s.decks.push_back(deck_from(d));
  s.stats = {data.stats.streak, data.stats.longest_streak, data.stats.gems,   data.total_due,
             data.total_new,    data.retention_pct,        data.studied_today};
  for (const auto& h : data.heatmap) s.heatmap.push_back({h.date, h.count});
  // Days start as not overloaded; the mark is computed separately by mark_overloaded_days.
  for (const auto& f : data.forecast) s.forecast.push_back({f.date, f.count, false});
  s.streak_at_risk_message = data.streak_at_risk_message;
  return s;
}

CoreResult<void> done(const facade::FfiResult<void>& result) {
  if (!result) return std::unexpected(result.error().display());
  return {};
}

// The report's lines for the media files an import left out.
std::vector<ui::LeftOutMediaText> left_out_media(const std::vector<facade::FfiImportWarning>& warnings) {
  std::vector<ui::LeftOutMediaText> lines;
  for (const auto& warning : warnings) {
    // Warnings of other kinds are skipped, so the result can be shorter than the list of warnings.
    if (const auto* media = std::get_if<facade::ffi_import_warning::MediaReferenceUnresolved>(&warning)) {
      lines.push_back(
          ui::left_out_media_text(media->media_name, media->reason, media->card_fronts, media->card_ids.size()));
    }
  }
  return lines;
}

}  // namespace

// Has three outcomes: an error text when the query fails, an empty optional when there is no
// database, and a snapshot otherwise. Callers must check both layers before using the snapshot.
CoreResult<std::optional<DashboardSnapshot>> FacadeDashboardCore::load(const std::string& user_id) {
  // An empty source is tested first, since calling it would fail; it counts as having no database.
  // The result is held in `db` so that the check and the call use the same one.
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::optional<DashboardSnapshot>{};
  auto data = db->get_dashboard_data(user_id);
  if (!data) return std::unexpected(data.error().display());
  return std::optional<DashboardSnapshot>{snapshot_from(*data)};
}

CoreResult<void> FacadeDashboardCore::create_deck(const std::string& user_id, const std::string& name,
                                                  const std::string& description) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  // What the facade returns for the new deck is dropped; callers that need it have to load again.
  const auto created = db->create_deck(user_id, name, description);
  if (!created) return std::unexpected(created.error().display());
  return {};
}

CoreResult<void> FacadeDashboardCore::set_deck_parent(const std::string& deck_id, const std::string& parent_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  // The dashboard writes "no parent" as an empty string, the facade as an absent value.
  const std::optional<std::string> parent = parent_id.empty() ? std::nullopt : std::optional(parent_id);
  return done(db->set_deck_parent(deck_id, parent));
}

CoreResult<void> FacadeDashboardCore::delete_deck(const std::string& deck_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->delete_deck(deck_id));
}

CoreResult<void> FacadeDashboardCore::dismiss_streak_alert(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->dismiss_streak_alert(user_id));
}

CoreResult<ArchiveImport> FacadeDashboardCore::import_deck_archive(const std::string& user_id,
                                                                   const std::string& bytes) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  // The facade takes the user last, the reverse of this method. Both arguments are strings, so a
  // swap would compile unnoticed.
  const auto imported = db->share_import_file(bytes, user_id);
  if (!imported) return std::unexpected(imported.error().display());
  return ArchiveImport{imported->deck_name, imported->card_count, left_out_media(imported->warnings)};
}

CoreResult<PackageImport> FacadeDashboardCore::import_package(const std::string& user_id, const std::string& path) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  const auto r = db->import_apkg(path, user_id);
  if (!r) return std::unexpected(r.error().display());
  // Failed cards do not make this an error; they are reported in the counts. With 5 warnings of
  // which 2 concern media, warning_count is 5 and media_left_out has 2 lines.
  return PackageImport{.decks_imported = r->decks_imported,
                       .cards_imported = r->cards_imported,
                       .cards_failed = r->cards_failed,
                       .source_cards = r->source_cards,
                       .media_extracted = r->media_extracted,
                       .reviews_imported = r->reviews_imported,
                       .tags_imported = r->tags_imported,
                       .errors = r->errors,
                       .warning_count = static_cast<int64_t>(r->warnings.size()),
                       .media_left_out = left_out_media(r->warnings)};
}

}  // namespace travik::features::dashboard
