// The import sheet for a deck file opened with the application: imports
// the file once, shows that it is working, then the outcome. The file
// belongs to the sheet's owner: `fileReleased` says, exactly once, when the
// import no longer reads it (after the import, or when the sheet closes
// without importing), so the owner may remove a private copy.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/shell/deck_file_importer.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"

namespace travik::app {

class DeckImportSheetViewModel : public AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  Q_PROPERTY(QString filePath READ file_path WRITE set_file_path NOTIFY filePathChanged)
  // The name shown; the file's own name unless the owner sets another.
  Q_PROPERTY(QString fileName READ file_name WRITE set_file_name NOTIFY filePathChanged)
  // "idle", "importing", "done" or "failed".
  Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
  // What the import did, once done.
  Q_PROPERTY(QString summary READ summary NOTIFY phaseChanged)

 public:
  explicit DeckImportSheetViewModel(QObject* parent = nullptr);
  // For tests: the importers come from `importers`, the work runs on `pool`.
  DeckImportSheetViewModel(DeckFileImporterSource importers, QThreadPool* pool, QObject* parent = nullptr);
  ~DeckImportSheetViewModel() override;

  AppServices* services() const { return services_; }
  void set_services(AppServices* services);
  QString file_path() const { return file_path_; }
  void set_file_path(const QString& path);
  QString file_name() const;
  void set_file_name(const QString& name);
  QString phase() const { return phase_; }
  QString summary() const { return summary_; }

  // Imports the file; does nothing while an import runs or after one.
  Q_INVOKABLE void start();
  // The sheet goes: releases the file unless the import still reads it
  // (then it is released when the import ends).
  Q_INVOKABLE void close();

 signals:
  void servicesChanged();
  void filePathChanged();
  void phaseChanged();
  void fileReleased(const QString& path);
  // After a successful import, for the owner to announce it.
  void imported();

 private:
  void set_phase(const QString& phase);
  void release_file();

  AppServices* services_ = nullptr;
  DeckFileImporterSource importers_;
  QString file_path_;
  QString file_name_;
  QString phase_ = "idle";
  QString summary_;
  bool released_ = false;
};

// "Imported 1 deck with 120 cards." and the like; names a single deck.
QString describe_import(const DeckImportSummary& summary);

}  // namespace travik::app
