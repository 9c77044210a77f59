// The share sheet's model for one deck: its share code (shown as text and,
// when it fits, as a QR code), a ".travik" archive written to the private
// temporary directory for handing on, and the copy action. Failures become
// one of the share errors; `error` holds its text.
#pragma once

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "deck_sharer.h"

namespace travik::features::sharing {

class ShareDeckViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Set once by the sheet.
  Q_PROPERTY(QString deckId READ deck_id WRITE set_deck_id NOTIFY deckChanged)
  Q_PROPERTY(QString deckName READ deck_name WRITE set_deck_name NOTIFY deckChanged)
  // Where the save dialog first offers to save the file: the deck's name
  // in the home folder.
  Q_PROPERTY(QUrl suggestedSaveFile READ suggested_save_file NOTIFY deckChanged)
  Q_PROPERTY(QString shareCode READ share_code NOTIFY shareCodeChanged)
  // As the core decides (a code of at most 2331 bytes, QR level M).
  Q_PROPERTY(bool fitsInQR READ fits_in_qr NOTIFY shareCodeChanged)
  Q_PROPERTY(bool isGenerating READ is_generating NOTIFY isGeneratingChanged)
  Q_PROPERTY(bool isExporting READ is_exporting NOTIFY isExportingChanged)
  Q_PROPERTY(QUrl exportedFileUrl READ exported_file_url NOTIFY exportedFileUrlChanged)
  // What the learner should know of the exported file's content: that it
  // holds no cards; empty otherwise and while there is no file.
  Q_PROPERTY(QString exportNotice READ export_notice NOTIFY exportedFileUrlChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
  // The last save of the exported file: where it went, or why it did not
  // (both empty before the first save and while one runs).
  Q_PROPERTY(bool isSaving READ is_saving NOTIFY saveStateChanged)
  Q_PROPERTY(QString savedPath READ saved_path NOTIFY saveStateChanged)
  Q_PROPERTY(QString saveError READ save_error NOTIFY saveStateChanged)
  Q_PROPERTY(
      bool includeScheduling READ include_scheduling WRITE set_include_scheduling NOTIFY includeSchedulingChanged)

 public:
  // How long "Copied!" shows after a copy.
  static constexpr int kCopiedMilliseconds = 2000;

  explicit ShareDeckViewModel(QObject* parent = nullptr);
  // For tests: the core through `sharers`, archives written into `export_directory`.
  ShareDeckViewModel(DeckSharerSource sharers, QString export_directory, QObject* parent = nullptr);
  // Removes the last exported file: it was only there to be handed on.
  ~ShareDeckViewModel() override;

  QString deck_id() const { return deck_id_; }
  void set_deck_id(const QString& id);
  QString deck_name() const { return deck_name_; }
  QUrl suggested_save_file() const;
  void set_deck_name(const QString& name);
  QString share_code() const { return share_code_; }
  bool fits_in_qr() const { return fits_in_qr_; }
  bool is_generating() const { return generating_; }
  bool is_exporting() const { return exporting_; }
  QUrl exported_file_url() const { return exported_file_; }
  QString export_notice() const;
  bool copied() const { return copied_; }
  bool is_saving() const { return saving_; }
  QString saved_path() const { return saved_path_; }
  QString save_error() const { return save_error_; }
  bool include_scheduling() const { return include_scheduling_; }
  void set_include_scheduling(bool include);

  // Asks the core for the code, with the scheduling values only when
  // `includeScheduling` is on; ignored while a request runs. Changing the
  // switch makes a code already asked for again, so the code always
  // matches the switch.
  Q_INVOKABLE void generateShareCode();
  // Writes "<UPPER-CASE UUID>.travik"; the previous export is removed once
  // the new one is written. Ignored while an export runs.
  Q_INVOKABLE void exportFile();
  // Puts the code (even an empty one) on the clipboard; `copied` is true
  // for kCopiedMilliseconds after each copy (an earlier reset is kept).
  Q_INVOKABLE void copyShareCode();
  // Forgets the exported file and removes it (the sheet calls this when the
  // scheduling switch changes: the file no longer matches the choice).
  Q_INVOKABLE void discardExport();
  // Hands the exported file on: a copy at `destination` (the learner chose
  // it in a save dialog, which asked before replacing a file), as a "file:"
  // URL or a plain path, ".travik" added when the name lacks it. Written on
  // a worker beside the target and renamed over it, so a failed save keeps
  // the file that was there. `savedPath` or `saveError` says how it went.
  Q_INVOKABLE void saveExportAs(const QUrl& destination);

 signals:
  void deckChanged();
  void shareCodeChanged();
  void isGeneratingChanged();
  void isExportingChanged();
  void exportedFileUrlChanged();
  void copiedChanged();
  void saveStateChanged();
  void includeSchedulingChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  std::shared_ptr<const DeckSharer> sharer() const;
  std::expected<QString, QString> export_directory() const;
  void set_generating(bool generating);
  void set_exporting(bool exporting);
  void set_copied(bool copied);
  void replace_exported_file(const QString& path, int card_count);
  void set_save_state(bool saving, const QString& saved_path, const QString& save_error);

  DeckSharerSource sharers_;
  QString fixed_export_directory_;  // empty: the private temporary directory
  QString deck_id_;
  QString deck_name_;
  QString share_code_;
  bool fits_in_qr_ = true;
  bool generating_ = false;
  bool exporting_ = false;
  QUrl exported_file_;
  int exported_card_count_ = 0;
  bool copied_ = false;
  bool saving_ = false;
  QString saved_path_;
  QString save_error_;
  bool include_scheduling_ = false;
  bool code_asked_ = false;       // generateShareCode ran at least once
  bool code_scheduling_ = false;  // the switch as the last request saw it
};

}  // namespace travik::features::sharing
