/*
 * Answers whether deck names may appear in the desktop's search: a running instance's word
 * decides, and only without one does the PIN state read from the settings file and the database
 * count.
 */
#include "app/shell/lock/search_lock_gate.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/shell/lock_screen_view_model.h"
#include "core/facade/travik_database.h"

namespace travik::app {

bool app_lock_set_in_files(const QString& database_file, const QString& settings_file) {
  // The marker alone settles it, so the database is not opened then.
  if (QSettings(settings_file, QSettings::IniFormat).value(kPinConfiguredKey, false).toBool()) return true;
  const QFileInfo database(database_file);
  if (!database.exists()) return false;  // no data to show either
  auto db = facade::TravikDatabase::open(database_file.toStdString(), database.dir().filePath("media").toStdString());
  if (!db) return true;
  auto state = (*db)->get_app_lock_state();
  return !state || state->configured;
}

bool desktop_search_may_list(std::optional<bool> running_unlocked, bool lock_set_in_files) {
  // A false from the running instance is final too; the files matter only when the optional is
  // empty.
  if (running_unlocked) return *running_unlocked;
  return !lock_set_in_files;
}

}  // namespace travik::app
