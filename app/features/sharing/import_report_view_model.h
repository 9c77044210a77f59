// The import report screen's model: one Anki package import turned into
// the report's title, counts, outcome and rows (one per category with its
// badge, count line and warnings). Made by whoever ran the import, loaded
// once, then owned by the screen.
#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "app/shell/main_thread_post.h"
#include "core/facade/package_types.h"
#include "import_report.h"

namespace travik::features::sharing {

class ImportReportViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the import that it reports")
  Q_PROPERTY(State state READ state NOTIFY reportChanged)
  // Set in the Failure state: "Import could not complete; 0 of 3 cards imported."
  Q_PROPERTY(QString failureMessage READ failure_message NOTIFY reportChanged)
  Q_PROPERTY(QString deckName READ deck_name NOTIFY reportChanged)
  // Where the save dialog first offers to save the summary image: the
  // deck's name in the home folder.
  Q_PROPERTY(QUrl suggestedImageFile READ suggested_image_file NOTIFY reportChanged)
  Q_PROPERTY(QString sourceLabel READ source_label NOTIFY reportChanged)
  Q_PROPERTY(qint64 totalCards READ total_cards NOTIFY reportChanged)
  Q_PROPERTY(qint64 importedClean READ imported_clean NOTIFY reportChanged)
  Q_PROPERTY(qint64 withWarnings READ with_warnings NOTIFY reportChanged)
  // The hero's pills: imported cards no warning names, and those some
  // warning names (with the failed ones they add up to the total).
  Q_PROPERTY(qint64 cleanCards READ clean_cards NOTIFY reportChanged)
  Q_PROPERTY(qint64 cardsWithWarnings READ cards_with_warnings NOTIFY reportChanged)
  Q_PROPERTY(qint64 failed READ failed NOTIFY reportChanged)
  // The deck "Start reviewing" studies; empty when no deck received a card.
  Q_PROPERTY(QString studyDeckId READ study_deck_id NOTIFY reportChanged)
  // Names the decks this import made a second time; empty when none.
  Q_PROPERTY(QString repeatedDecksNotice READ repeated_decks_notice NOTIFY reportChanged)
  // In the report's order: { title, badge (Badge), summary, warnings: [{ summary, detail }] }.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY reportChanged)
  // Set when the package's cards were more than the cards made.
  Q_PROPERTY(QString mergedCardsNotice READ merged_cards_notice NOTIFY reportChanged)
  // True only for a starter deck that matched its published digest.
  Q_PROPERTY(bool verified READ verified NOTIFY reportChanged)
  // The last save of the summary image: "Saved the summary image to <path>"
  // or why it was not saved; empty before the first and while one runs.
  Q_PROPERTY(QString shareImageMessage READ share_image_message NOTIFY shareImageChanged)
  Q_PROPERTY(bool shareImageFailed READ share_image_failed NOTIFY shareImageChanged)
  Q_PROPERTY(bool isSavingShareImage READ is_saving_share_image NOTIFY shareImageChanged)

 public:
  enum class State { Loading, Success, PartialSuccess, Failure };
  Q_ENUM(State)
  enum class Badge { Clean, Warning, Failed };
  Q_ENUM(Badge)

  using QObject::QObject;
  // The share image is written on `pool`, which must outlive the writes;
  // a report made without one cannot save it.
  explicit ImportReportViewModel(QThreadPool* pool, QObject* parent = nullptr) : QObject(parent), pool_(pool) {}

  // Fills the report; counts are grouped in the default QLocale.
  // `verified` only for a starter deck whose download matched its digest.
  void load(const facade::FfiImportResult& result, const QString& deck_name, const QString& file_name,
            bool verified = false);

  State state() const;
  QString failure_message() const;
  QString deck_name() const;
  QUrl suggested_image_file() const;
  QString source_label() const;
  qint64 total_cards() const { return report_ ? report_->total_cards : 0; }
  qint64 imported_clean() const { return report_ ? report_->imported_clean : 0; }
  qint64 with_warnings() const { return report_ ? report_->with_warnings : 0; }
  qint64 clean_cards() const { return report_ ? report_->clean_cards() : 0; }
  qint64 cards_with_warnings() const { return report_ ? report_->cards_with_warnings : 0; }
  qint64 failed() const { return report_ ? report_->failed : 0; }
  QString study_deck_id() const { return report_ ? QString::fromStdString(report_->study_deck_id) : QString(); }
  QString repeated_decks_notice() const {
    return report_ ? QString::fromStdString(report_->repeated_decks_notice) : QString();
  }
  QVariantList rows() const;
  QString share_image_message() const { return share_image_message_; }
  bool share_image_failed() const { return share_image_failed_; }
  bool is_saving_share_image() const { return saving_share_image_; }

  // Writes the rendered summary card as a PNG where the learner chose
  // (".png" added when the name lacks it), on a worker; a null image (the
  // card could not be drawn) is a failure too. Ignored while a save runs.
  Q_INVOKABLE void saveShareImage(const QUrl& chosen, const QImage& image);

  QString merged_cards_notice() const {
    return report_ ? QString::fromStdString(report_->merged_cards_notice) : QString();
  }
  bool verified() const { return report_ && report_->verified; }

 signals:
  void reportChanged();
  void shareImageChanged();

 private:
  void set_share_image_state(bool saving, const QString& message, bool failed);

  std::optional<ImportReport> report_;  // none while loading
  QString share_image_message_;
  bool share_image_failed_ = false;
  bool saving_share_image_ = false;
  QThreadPool* pool_ = nullptr;
  app::MainThreadPost post_;
};

}  // namespace travik::features::sharing
