// Older versions kept the widget snapshot as six keys in the shared
// defaults. Run once at start-up, before the first window and before any
// snapshot is written, this moves them into the snapshot file.
#pragma once

class QSettings;

namespace travik::widgets {

inline constexpr const char* kMigratedFlag = "travik.widgetStorage.migratedToFileV1";

// `app_settings` is the application's own settings file, which keeps the
// flag. A failed write leaves the keys in place and is not retried.
void migrate_legacy_defaults_if_needed(QSettings& app_settings);

}  // namespace travik::widgets
