// A deck file imported from the dashboard: the import runs on a worker
// (`import_deck_file`), a package that imported nothing fails, and a
// package's report stays pending until the screen closes it; a deck
// archive has a report only when it left media files out, and one imported
// without while a report is pending shows that report again. What the dashboard does
// around it (its busy state, its error, the reload and the application's
// notice) it is told through the hooks. Main thread only.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/frame/async_view_model.h"
#include "app/shell/travik_logger.h"
#include "dashboard_core.h"
#include "deck_file_import.h"

namespace travik::features::dashboard {

class DashboardImport {
 public:
  using Work = std::function<app::Outcome<DeckFileImport>()>;
  struct Hooks {
    // Runs `work` on a worker, then `done` or `failed` on the main thread;
    // nothing once the owner is gone.
    using Done = std::function<void(DeckFileImport&)>;
    using Failed = std::function<void(const QString&)>;
    std::function<void(Work work, Done done, Failed failed)> run;
    // One more import under way (+1), or one fewer (-1).
    std::function<void(int delta)> importing;
    // The dashboard's error; empty clears it.
    std::function<void(const QString& message)> show_error;
    // An import succeeded: reload, and tell the application.
    std::function<void()> imported;
    // The report or whether it shows changed.
    std::function<void()> report_changed;
    // Where "Import completed" and the failures' texts go; null: nowhere.
    std::function<app::TravikLogger*()> logger;
  };

  explicit DashboardImport(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Imports `file` for `user`; "Database not initialized" while `core` is
  // not open, "Import failed: ..." when the import fails.
  void start(const std::shared_ptr<DashboardCore>& core, const std::string& user, const QUrl& file);

  // A package's { fileName, deckName, decks, cards, failed, media, reviews,
  // tags, warnings, mergedCards, errors, leftOutMedia }, or an archive's
  // { fileName, deckName, cards, leftOutMedia }, while pending; empty
  // otherwise. leftOutMedia: [{ summary, detail }], one per media file the
  // cards name that did not arrive.
  const QVariantMap& report() const { return report_; }
  bool report_shown() const { return report_shown_; }
  void set_report_shown(bool shown);
  // The report was closed: it is no longer pending.
  void dismiss();

 private:
  void failed(const QString& message, const QString& log_text);

  Hooks hooks_;
  QVariantMap report_;
  bool report_shown_ = false;
};

}  // namespace travik::features::dashboard
