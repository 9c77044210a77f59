// Whether the desktop's search may list decks: the app lock keeps deck
// names out of it while the lock is shut. The running Travik answers for
// itself; with none running, the files tell whether a PIN is set.
#pragma once

#include <QString>
#include <optional>

namespace travik::app {

class SingleInstance;

// A PIN is set according to the files: the database's app-lock state (or
// an earlier version's line in `settings_file`). A database that exists
// but cannot be read counts as set.
bool app_lock_set_in_files(const QString& database_file, const QString& settings_file);

// True while the running instance says its lock is open; with none
// running, while `lock_set_in_files` is false.
bool desktop_search_may_list(std::optional<bool> running_unlocked, bool lock_set_in_files);

}  // namespace travik::app
