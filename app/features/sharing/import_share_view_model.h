// The import screen's model: brings a deck in from a share code, a
// ".travik" archive (that extension in any case) or an Anki package (any
// other file: .apkg, .colpkg). The core call and the file read run on a worker; every
// failure becomes one of the import errors and `error` holds its text. An
// Anki import also fills the import report, which the screen shows.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "deck_importer.h"
#include "import_report_view_model.h"

namespace travik::features::sharing {

class ImportShareViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString shareCode READ share_code WRITE set_share_code NOTIFY shareCodeChanged)
  Q_PROPERTY(bool isImporting READ is_importing NOTIFY isImportingChanged)
  // Empty until an import succeeds.
  Q_PROPERTY(QString importedDeckName READ imported_deck_name NOTIFY importedChanged)
  Q_PROPERTY(qint64 importedCardCount READ imported_card_count NOTIFY importedChanged)
  // Set by share-code and archive imports; an Anki import leaves it alone.
  Q_PROPERTY(QString importedDeckId READ imported_deck_id NOTIFY importedChanged)
  // What a share-code or archive import had to change or leave out (names
  // it cut, media files the cards name that did not arrive), each as
  // { summary, detail } (detail may be empty); empty after an Anki import,
  // whose report lists them.
  Q_PROPERTY(QVariantList importWarnings READ import_warnings NOTIFY importedChanged)
  // The Anki package's file name, with its extension.
  Q_PROPERTY(QString lastImportFileName READ last_import_file_name NOTIFY importedChanged)
  Q_PROPERTY(bool showDiffReport READ show_diff_report WRITE set_show_diff_report NOTIFY importedChanged)
  // The report of the last Anki import; null before one, owned here.
  Q_PROPERTY(travik::features::sharing::ImportReportViewModel* diffReport READ diff_report NOTIFY importedChanged)

 public:
  explicit ImportShareViewModel(QObject* parent = nullptr);
  // For tests: the core through `importers`, notifications on `events` (may be null).
  ImportShareViewModel(DeckImporterSource importers, app::NotificationCenter* events, QObject* parent = nullptr);

  QString share_code() const { return share_code_; }
  void set_share_code(const QString& code);
  bool is_importing() const { return importing_; }
  QString imported_deck_name() const { return imported_deck_name_; }
  qint64 imported_card_count() const { return imported_card_count_; }
  QString imported_deck_id() const { return imported_deck_id_; }
  QVariantList import_warnings() const { return import_warnings_; }
  QString last_import_file_name() const { return last_import_file_name_; }
  bool show_diff_report() const { return show_diff_report_; }
  void set_show_diff_report(bool show);
  ImportReportViewModel* diff_report() const { return diff_report_; }

  // Imports `shareCode` as typed; ignored when it holds only spaces and
  // tabs, or while a code import runs.
  Q_INVOKABLE void importCode();
  // Imports a local file: ".travik" as a deck archive, anything else as an
  // Anki package. `shown_name` is the file name the learner knows (a
  // private copy of an opened file has another); empty: the URL's.
  Q_INVOKABLE void importFile(const QUrl& url, const QString& shown_name = {});
  // importFile() for a local path.
  Q_INVOKABLE void importLocalFile(const QString& path, const QString& shown_name = {}) {
    importFile(QUrl::fromLocalFile(path), shown_name);
  }
  // Whether the library is open (an import can reach the core).
  Q_INVOKABLE bool libraryReady() const { return importer() != nullptr; }
  // Hides the error banner.
  Q_INVOKABLE void clearError() { set_error({}); }
  // Ready for another import; an import in flight still lands afterwards.
  Q_INVOKABLE void reset();

 signals:
  void shareCodeChanged();
  void isImportingChanged();
  void importedChanged();
  // A share code or deck archive came in (an Anki package shows its report).
  void shareImported();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  std::shared_ptr<const DeckImporter> importer() const { return importers_ ? importers_() : nullptr; }
  bool start();
  void set_importing(bool importing);
  void apply_share_import(const facade::FfiShareImportResult& result);
  void apply_package_import(const facade::FfiImportResult& result, const QString& file_name);
  void announce_import();

  DeckImporterSource importers_;
  QPointer<app::NotificationCenter> events_;
  QString share_code_;
  bool importing_ = false;
  QString imported_deck_name_;
  qint64 imported_card_count_ = 0;
  QString imported_deck_id_;
  QVariantList import_warnings_;
  QString last_import_file_name_;
  bool show_diff_report_ = false;
  QPointer<ImportReportViewModel> diff_report_;
};

}  // namespace travik::features::sharing
