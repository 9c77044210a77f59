/*
 * Collects widget figures left under old keys in the shared defaults into a snapshot and passes it
 * to write_snapshot. A flag in the application's own settings is tested first and set at the end,
 * so later starts return at once.
 */
#include "legacy_migration.h"

#include <QSettings>
#include <algorithm>
#include <QStringList>

#include "shared_defaults.h"
#include "widget_snapshot.h"

namespace travik::widgets {
namespace {

const QStringList kLegacyKeys = {
    "widgetDueCount", "widgetStreak", "widgetGems", "widgetLastReviewDate", "widgetMotivationalMessage",
    "widgetUpdatedAt"};

WidgetSnapshot legacy_snapshot(const QSettings& suite) {
  WidgetSnapshot s;
  // A missing key reads as 0 or as empty text, so a partly filled set of old keys still gives a
  // complete snapshot.
  s.due_count = suite.value("widgetDueCount").toLongLong();
  s.streak = suite.value("widgetStreak").toLongLong();
  s.longest_streak = s.streak;  // the old keys kept no best streak
  s.gems = suite.value("widgetGems").toLongLong();
  // Set only when the key exists, so "no review yet" stays distinct from an empty date.
  if (suite.contains("widgetLastReviewDate")) s.last_review_date = suite.value("widgetLastReviewDate").toString();
  s.motivational_message = suite.value("widgetMotivationalMessage").toString();
  s.updated_at = suite.value("widgetUpdatedAt").toString();
  return s;
}

void move_legacy_keys() {
  const auto file = shared_defaults_file();
  if (!file) return;
  std::optional<WidgetSnapshot> snapshot;
  {
    // The inner block ends this settings object before the snapshot is written.
    QSettings suite(*file, QSettings::IniFormat);
    const bool any =
        std::any_of(kLegacyKeys.begin(), kLegacyKeys.end(), [&](const QString& key) { return suite.contains(key); });
    // One old key is enough to build a snapshot; with none, nothing is written.
    if (any) snapshot = legacy_snapshot(suite);
  }
  if (snapshot && !write_snapshot(*snapshot)) remove_shared_values(kLegacyKeys);
}

}  // namespace

void migrate_legacy_defaults_if_needed(QSettings& app_settings) {
  if (app_settings.value(kMigratedFlag).toBool()) return;
  move_legacy_keys();
  // Set after the move, so a run that stops before this point tries again at the next start. It is
  // set even when there was nothing to move.
  app_settings.setValue(kMigratedFlag, true);
  app_settings.sync();
}

}  // namespace travik::widgets
