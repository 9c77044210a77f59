// The image-occlusion editor: one staged diagram, the boxes drawn over it
// (in pixels of the image) and the creation of one card per box, each card
// carrying every box and the index of its own.
//
// Auto-detect asks a vision model for boxes (on a worker; the sheet stays
// usable meanwhile): the proposals are added after the boxes already drawn,
// each cut to the image. A failed or empty answer leaves a notice, not an
// error: drawing by hand still works. Cancelling stops waiting for the
// answer; the request itself runs to its end in the core and is ignored.
//
// Creation runs the boxes in order. When a card cannot be created the
// editor stays with the error: the cards made so far are kept, the boxes
// are locked (those cards already carry them) and "Create" makes only the
// remaining cards. Editing an existing card changes that one card.
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "card_editor/logic/occlusion_document.h"
#include "card_editor/logic/occlusion_geometry.h"
#include "app/features/card_editor/card_editor_store.h"

namespace travik::features::card_editor {

class OcclusionEditorViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString deckId READ deck_id WRITE set_deck_id NOTIFY deckIdChanged)
  // [{ id, x, y, width, height, label }] in image pixels, in card order.
  Q_PROPERTY(QVariantList regions READ regions NOTIFY regionsChanged)
  Q_PROPERTY(QString selectedRegionId READ selected_region_id WRITE select_region NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedLabel READ selected_label NOTIFY selectionChanged)
  Q_PROPERTY(QString imageSrc READ image_src NOTIFY imageChanged)
  // The staged file for display ("file://..."); empty without an image.
  Q_PROPERTY(QUrl imageUrl READ image_url NOTIFY imageChanged)
  Q_PROPERTY(double imageWidth READ image_width NOTIFY imageChanged)
  Q_PROPERTY(double imageHeight READ image_height NOTIFY imageChanged)
  Q_PROPERTY(bool isSaving READ is_saving NOTIFY isSavingChanged)
  Q_PROPERTY(bool isDetecting READ is_detecting NOTIFY isDetectingChanged)
  // An outcome of auto-detect that is not a failure of the editor; empty when none.
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  // Boxes can no longer be added, moved or removed (some cards exist).
  Q_PROPERTY(bool regionsLocked READ regions_locked NOTIFY regionsChanged)
  Q_PROPERTY(bool isEditingCard READ is_editing_card NOTIFY imageChanged)
  Q_PROPERTY(QString createButtonTitle READ create_button_title NOTIFY regionsChanged)
  Q_PROPERTY(QString regionCountText READ region_count_text NOTIFY regionsChanged)
  // Ids of the cards created so far, in region order (card i hides box i).
  Q_PROPERTY(QStringList createdCardIds READ created_card_ids NOTIFY regionsChanged)

 public:
  explicit OcclusionEditorViewModel(QObject* parent = nullptr);
  // For tests: the store; `media_dir` resolves "/media/<name>" for display.
  OcclusionEditorViewModel(std::shared_ptr<CardEditorStore> store, QString media_dir, app::NotificationCenter* events,
                           QThreadPool* pool = nullptr, QObject* parent = nullptr);

  QString deck_id() const { return deck_id_; }
  void set_deck_id(const QString& id);
  QVariantList regions() const;
  QString selected_region_id() const { return selected_id_; }
  void select_region(const QString& id);
  QString selected_label() const;
  QString image_src() const { return QString::fromStdString(content_.image_src); }
  QUrl image_url() const;
  double image_width() const { return content_.image_width; }
  double image_height() const { return content_.image_height; }
  bool is_saving() const { return is_saving_; }
  bool is_detecting() const { return is_detecting_; }
  QString notice() const { return notice_; }
  // Where auto-detect failures are logged (the application's log; none in tests).
  void set_logger(app::TravikLogger* logger) { logger_ = logger; }
  bool regions_locked() const { return !created_ids_.isEmpty(); }
  bool is_editing_card() const { return !card_id_.isEmpty(); }
  QString create_button_title() const;
  QString region_count_text() const;
  QStringList created_card_ids() const { return created_ids_; }

  // Reads an image file, checks it is a picture of an allowed kind (PNG,
  // JPEG, GIF, WebP, TIFF, BMP) within the size limit, and stores it in the
  // media folder under a fresh name with the extension of its real format.
  Q_INVOKABLE void stageImage(const QUrl& file);
  // Adds a box (image pixels) cut to the image; returns its id, or "" when
  // nothing of it lies on the image (or the boxes are locked).
  Q_INVOKABLE QString addRegion(double x, double y, double width, double height, const QString& label = {});
  Q_INVOKABLE bool updateRegion(const QString& id, double x, double y, double width, double height);
  Q_INVOKABLE void setLabel(const QString& id, const QString& label);
  Q_INVOKABLE void deleteRegion(const QString& id);
  Q_INVOKABLE void clearRegions();
  // Opens an existing occlusion card (its stored front document).
  Q_INVOKABLE bool openCard(const QString& card_id, const QString& front);
  // Creates the cards (or saves the edited card).
  Q_INVOKABLE void createCards();
  // Asks the AI for boxes over the staged image; ignored while it runs.
  Q_INVOKABLE void autoDetect();
  // Stops waiting for the running auto-detect; its answer is dropped.
  Q_INVOKABLE void cancelAutoDetect();

  // Canvas geometry for a container of `width` x `height` points.
  Q_INVOKABLE QVariantMap fittedImageRect(double width, double height) const;
  Q_INVOKABLE QVariantMap viewRect(const QVariantMap& region, double width, double height) const;
  Q_INVOKABLE QVariantMap imagePoint(double x, double y, double width, double height) const;
  Q_INVOKABLE QVariantMap handleOrigin(const QVariantMap& box, double width, double height) const;
  // The region a resize drag to (x, y) gives the selected box; false when refused.
  Q_INVOKABLE bool resizeSelected(double x, double y, double width, double height);
  // Ends a draw drag from (x0, y0) to (x1, y1) in canvas points.
  Q_INVOKABLE QString finishDraw(double x0, double y0, double x1, double y1, double width, double height);

 signals:
  void deckIdChanged();
  void regionsChanged();
  void selectionChanged();
  void imageChanged();
  void isSavingChanged();
  void isDetectingChanged();
  void noticeChanged();
  // Cards were created (all of them, or those made before one failed, with
  // `error` saying why the rest were not), or the edited card saved: how many.
  void finished(int count);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct Region {
    QString id;
    ::travik::card_editor::Rect rect;
    QString label;
  };
  struct DetectResult {
    std::vector<::travik::card_editor::OcclusionRegion> proposals;  // decoded answer; empty for none
    QString error;                                                  // refused before the AI was asked
    QString failure;  // the AI call failed or its answer did not read: why (logged, never shown)
  };
  struct CreateResult {
    QStringList ids;  // of the cards this run created, in order
    std::optional<QString> error;
  };
  ::travik::card_editor::Size image_size() const { return {content_.image_width, content_.image_height}; }
  ::travik::card_editor::OcclusionCardContent card_content() const;
  Region* find(const QString& id);
  void set_saving(bool saving);
  void set_detecting(bool detecting);
  void set_notice(const QString& notice);
  void finish_detect(const DetectResult& result);
  void finish_create(const CreateResult& result, std::size_t total);
  std::size_t created_count() const { return static_cast<std::size_t>(created_ids_.size()); }

  std::shared_ptr<CardEditorStore> store_;
  QString media_dir_;
  QPointer<app::NotificationCenter> events_;
  QPointer<app::TravikLogger> logger_;
  QString deck_id_;
  ::travik::card_editor::OcclusionCardContent content_;  // image only; regions live in regions_
  std::vector<Region> regions_;
  QString selected_id_;
  QStringList created_ids_;  // the cards made from regions_ so far
  bool is_saving_ = false;
  bool is_detecting_ = false;
  LoadKind detect_load_;  // the auto-detect whose answer is wanted
  QString notice_;
  std::shared_ptr<const QByteArray> staged_bytes_;  // the staged file, for auto-detect
  QString card_id_;                                 // the edited card
  std::size_t card_active_ = 0;                     // its own box
  std::string card_header_;                         // its header and footer, written back as they were
  std::string card_footer_;
};

}  // namespace travik::features::card_editor
