// Imports one deck file into the collection. The narrow route from the
// import sheet to the core, so the sheet's view model can be tested with a
// fake. Runs on a worker thread: it may take long and must not touch the
// user interface.
#pragma once

#include <QString>
#include <expected>
#include <functional>
#include <memory>

#include "app/shell/frame/app_services.h"

namespace travik::app {

struct DeckImportSummary {
  int decks = 0;
  int cards = 0;
  int cards_failed = 0;
  QString deck_name;  // set when the file held one named deck
};

class DeckFileImporter {
 public:
  virtual ~DeckFileImporter() = default;
  // `path` is a local file; the text on failure is shown to the learner.
  virtual std::expected<DeckImportSummary, QString> import_file(const QString& path) const = 0;
};

// Asked on the main thread at each use; null while the database is not
// open. The importer it gives may then be used on any thread.
using DeckFileImporterSource = std::function<std::shared_ptr<const DeckFileImporter>()>;

// Over the facade: ".travik" archives through share_import_file, Anki
// packages (".apkg", ".colpkg") through import_apkg, for the local user.
DeckFileImporterSource facade_deck_file_importers(CoreSource core);

}  // namespace travik::app
