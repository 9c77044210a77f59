// The generate screen's pictures for drafted cards: one chosen in the
// picker, or the first free hit for each selected draft in the illustrate
// pass. The pass handles one draft after another and may be stopped before
// the next one; a stop never cuts a download or a save short, and what was
// attached stays.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/websources/commons_image_service.h"
#include "generate_frame.h"
#include "staged_drafts.h"

namespace travik::features::generate {

class PicturesViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its pictures")
  // The pass that gives the selected drafts a picture from the web: absent
  // (empty) while none runs, else done, total, currentTitle, attached,
  // skipped and startedAt, with the lines the staging area shows.
  Q_PROPERTY(QVariantMap illustrateProgress READ illustrate_progress NOTIFY illustrateChanged)
  Q_PROPERTY(bool isIllustrating READ is_illustrating NOTIFY illustrateChanged)
  // How the last pass failed, with the reason, shown beside the pass's
  // control until the next pass or a dismissal; empty when it did not.
  Q_PROPERTY(QString illustrateFailure READ illustrate_failure NOTIFY illustrateChanged)
  // Selected drafts without a picture, and the line that offers the pass.
  Q_PROPERTY(int cardsLackingImage READ cards_lacking_image NOTIFY draftsChanged)
  Q_PROPERTY(QString illustrateDescription READ illustrate_description NOTIFY draftsChanged)

 public:
  // Finds and saves freely licensed pictures.
  struct ImageLookup {
    std::function<void(const QString& query, int limit, app::CommonsSearchDone done)> search;
    std::function<void(const app::CommonsImageCandidate& candidate, const QString& directory,
                       app::CommonsDownloadDone done)>
        download;
  };
  struct IllustrateProgress {
    int done = 0;  // cards finished before the one in hand
    int total = 0;
    QString current_title;  // the search words of the card in hand
    int attached = 0;
    int skipped = 0;
    QDateTime started_at;
    bool operator==(const IllustrateProgress&) const = default;
  };
  // Empty on success, else the text to show.
  using AttachDone = std::function<void(const QString& failure)>;

  // Works in `screen` (its core, clock, banner and worker) on the drafts of
  // `drafts`; both must outlive it. draftsChanged follows the drafts'
  // changes, which the screen connects.
  PicturesViewModel(GenerateFrame& screen, StagedDrafts& drafts, QObject* parent);
  ~PicturesViewModel() override;

  QVariantMap illustrate_progress() const;
  bool is_illustrating() const { return illustrate_.has_value(); }
  QString illustrate_failure() const { return illustrate_failure_; }
  const std::optional<IllustrateProgress>& illustrate_state() const { return illustrate_; }
  int cards_lacking_image() const;
  QString illustrate_description() const;

  // Wikimedia Commons, at the hosts of the settings.
  void use_web();
  // For tests: where pictures come from.
  void set_image_lookup(ImageLookup lookup) { image_lookup_ = std::move(lookup); }

  // The picture of `candidate` saved into the media folder and put into the
  // draft's back (in place of an earlier picture), then stored.
  void attach_web_image(const app::CommonsImageCandidate& candidate, const QString& card_id, AttachDone done);
  // The screen's clock, which the picker sheet stamps its searches with.
  QDateTime now() const;
  // Candidates for a picture; `limit` at most.
  void search_images(const QString& query, int limit, app::CommonsSearchDone done);
  // The search words of a staged draft ("" when it is gone).
  Q_INVOKABLE QString imageSearchWords(const QString& cardId) const;
  // One picture for each selected draft that has none, the first free hit
  // of each; stopIllustrating() ends it before the next draft.
  Q_INVOKABLE void illustrateSelectedCards();
  Q_INVOKABLE void stopIllustrating();
  Q_INVOKABLE void dismissIllustrateFailure();

 signals:
  void illustrateChanged();
  // The staged drafts changed.
  void draftsChanged();

 private:
  struct IllustratePass;
  void illustrate_next(const std::shared_ptr<IllustratePass>& pass, std::size_t index);
  void illustrate_counted(const std::shared_ptr<IllustratePass>& pass, std::size_t index);
  void finish_illustrating(const std::shared_ptr<IllustratePass>& pass);

  GenerateFrame& screen_;
  StagedDrafts& drafts_;
  ImageLookup image_lookup_;
  std::unique_ptr<app::CommonsImageService> commons_;
  std::optional<IllustrateProgress> illustrate_;
  std::shared_ptr<IllustratePass> illustrate_pass_;
  QString illustrate_failure_;
};

}  // namespace travik::features::generate
