// Importing a deck file the learner picked. A Travik archive (".travik", any
// case) is read whole, so it must be a regular file no larger than the
// archive reader accepts; any other file is imported as an Anki package
// from a private copy ("<uuid>.<lower-case extension>" inside a directory
// only this user may enter), removed again on every path. Runs on a worker:
// it may take long and touches no user interface.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "dashboard_core.h"

namespace travik::features::dashboard {

struct DeckFileImport {
  // One of them is set: the file was a package or a deck archive.
  std::optional<PackageImport> package;
  std::optional<ArchiveImport> archive;
};

// Failures carry the core's text or why the file was refused, without the
// "Import failed: " the dashboard puts before it.
CoreResult<DeckFileImport> import_deck_file(DashboardCore& core, const std::string& user_id, const QString& path);

// A package import that failed every card and imported none counts as a
// failure: "Import failed: " and up to three of its error texts joined with
// "; ". Absent for any other result.
std::optional<std::string> package_failure_text(const PackageImport& result);

}  // namespace travik::features::dashboard
