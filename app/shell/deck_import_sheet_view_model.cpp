/*
 * Drives one import through the phases "idle", "importing" and then "done" or "failed". The owner
 * sets the path while the phase is idle and calls start(), which hands the import to run_action
 * and handles its outcome in one of two callbacks. Each way out goes through release_file(), whose
 * flag keeps the file from being released twice.
 */
#include "app/shell/deck_import_sheet_view_model.h"

#include <QFileInfo>

namespace travik::app {
namespace {

QString counted(int count, const QString& one, const QString& many) {
  return QString::number(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// With 2 decks, 1 card and 3 failures and no name, this gives "Imported 2 decks with 1 card. 3
// cards could not be read."
QString describe_import(const DeckImportSummary& summary) {
  QString text = summary.deck_name.isEmpty()
                     ? "Imported " + counted(summary.decks, "deck", "decks") + " with " +
                           counted(summary.cards, "card", "cards") + "."
                     : "Imported \u201C" + summary.deck_name + "\u201D with " + counted(summary.cards, "card", "cards") +
                           ".";
  if (summary.cards_failed > 0) text += " " + counted(summary.cards_failed, "card", "cards") + " could not be read.";
  return text;
}

DeckImportSheetViewModel::DeckImportSheetViewModel(QObject* parent) : AsyncViewModel(parent) {}

DeckImportSheetViewModel::DeckImportSheetViewModel(DeckFileImporterSource importers, QThreadPool* pool,
                                                   QObject* parent)
    : AsyncViewModel(parent, pool), importers_(std::move(importers)) {}

DeckImportSheetViewModel::~DeckImportSheetViewModel() = default;

void DeckImportSheetViewModel::set_services(AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  // Replaces importers given to the constructor; null services leave the current ones in place.
  if (services_) importers_ = facade_deck_file_importers(services_->core_source());
  emit servicesChanged();
}

void DeckImportSheetViewModel::set_file_path(const QString& path) {
  if (file_path_ == path || phase_ != "idle") return;  // one file per sheet
  file_path_ = path;
  emit filePathChanged();
}

QString DeckImportSheetViewModel::file_name() const {
  return file_name_.isEmpty() ? QFileInfo(file_path_).fileName() : file_name_;
}

void DeckImportSheetViewModel::set_file_name(const QString& name) {
  if (file_name_ == name) return;
  file_name_ = name;
  emit filePathChanged();
}

void DeckImportSheetViewModel::set_phase(const QString& phase) {
  if (phase_ == phase) return;
  phase_ = phase;
  emit phaseChanged();
}

void DeckImportSheetViewModel::start() {
  // A sheet closed before starting has already released its file, so it must not import it any
  // more.
  if (phase_ != "idle" || file_path_.isEmpty() || released_) return;
  auto importer = importers_ ? importers_() : nullptr;
  if (!importer) {
    set_error("Database not available");
    set_phase("failed");
    release_file();
    return;
  }
  // Set before the work is handed over, so that a second start() does nothing and close() leaves
  // the file alone.
  set_phase("importing");
  const QString path = file_path_;
  // The work holds its own copies of the importer and the path and touches no member of this
  // object.
  run_action<DeckImportSummary>(
      [importer, path]() -> Outcome<DeckImportSummary> { return importer->import_file(path); },
      [this](DeckImportSummary& summary) {
        // The summary is stored before the phase changes, because phaseChanged is also the signal
        // that tells readers of the summary to read it again.
        summary_ = describe_import(summary);
        set_phase("done");
        release_file();
        if (services_ && services_->events()) services_->events()->post(notification_name::deckImported);
        emit imported();
      },
      [this](const QString&) {
        set_phase("failed");
        release_file();
      });
}

void DeckImportSheetViewModel::close() {
  if (phase_ == "importing") return;
  release_file();
}

void DeckImportSheetViewModel::release_file() {
  // The flag is set before the signal, so a handler that calls close() does not release the file
  // again.
  if (released_ || file_path_.isEmpty()) return;
  released_ = true;
  emit fileReleased(file_path_);
}

}  // namespace travik::app
