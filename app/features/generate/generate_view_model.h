// Card generation, the screen's view model: the deck drafts go to, the
// confirmation banner, the screen's one `busy` and `error`, and the parts
// each section of the screen works with:
//
//   sources     the learner's documents, uploads, links, topics and videos
//   jobs        the generation jobs with their steps
//   staging     the drafted cards awaiting review (edit, select, delete,
//               discard, approve into the deck)
//   quickEntry  one card typed by hand
//   topicCards  cards on a typed topic, written straight into the deck
//   pictures    pictures from the web for the drafts
//
// The parts are children of this object. Each works in the screen's frame
// (`GenerateFrame`, which this object implements: the core, the deck, the
// banner, the worker), so an outcome that arrives after the screen is gone
// changes nothing; none calls another. A part that uses another is given it
// as a narrow interface or a reading (the jobs and the pictures the staged
// drafts, `StagedDrafts`; the jobs the documents' ids), and what a part
// means for the others it tells through its own signals, connected here:
// staged, deleted or cleared drafts reload the documents (their counts of
// drafts awaiting review), cleared drafts end the job, a topic stored from
// the source field starts a job and one looked up offline goes to the topic
// cards. The screen's loads that a newer one replaces are of three kinds
// (`GenerateFrame::Load`): the documents, the decks and a generation job; a
// newer load of one kind never drops another kind's outcome.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "generate_frame.h"
#include "generation_core.h"
#include "generation_jobs_view_model.h"
#include "pictures_view_model.h"
#include "quick_entry_view_model.h"
#include "sources_view_model.h"
#include "staging_view_model.h"
#include "topic_cards_view_model.h"

namespace travik::features::generate {

class GenerateViewModel : public app::AsyncViewModel, private GenerateFrame {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList availableDecks READ available_decks NOTIFY decksChanged)
  Q_PROPERTY(QString selectedDeckId READ selected_deck_id WRITE set_selected_deck_id NOTIFY decksChanged)
  Q_PROPERTY(QString successMessage READ success_message NOTIFY successChanged)
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY servicesChanged)
  Q_PROPERTY(travik::features::generate::SourcesViewModel* sources READ sources CONSTANT)
  Q_PROPERTY(travik::features::generate::GenerationJobsViewModel* jobs READ jobs CONSTANT)
  Q_PROPERTY(travik::features::generate::StagingViewModel* staging READ staging CONSTANT)
  Q_PROPERTY(travik::features::generate::QuickEntryViewModel* quickEntry READ quick_entry CONSTANT)
  Q_PROPERTY(travik::features::generate::TopicCardsViewModel* topicCards READ topic_cards CONSTANT)
  Q_PROPERTY(travik::features::generate::PicturesViewModel* pictures READ pictures CONSTANT)

 public:
  // Plays the approval chime (behind the learner's sound switch).
  using Chime = std::function<void()>;
  // Posts a travik.* change notification.
  using Announce = std::function<void(const QString&)>;

  explicit GenerateViewModel(QObject* parent = nullptr);
  // For tests: the core, the pool that runs the work, the chime and the bus.
  GenerateViewModel(std::shared_ptr<GenerationCore> core, QThreadPool* pool, Chime chime, Announce announce,
                    QObject* parent = nullptr);

  QVariantList available_decks() const;
  QString selected_deck_id() const override { return selected_deck_id_; }
  void set_selected_deck_id(const QString& id);
  QString success_message() const { return success_message_; }
  QString media_dir() const;

  SourcesViewModel* sources() const { return sources_; }
  GenerationJobsViewModel* jobs() const { return jobs_; }
  StagingViewModel* staging() const { return staging_; }
  QuickEntryViewModel* quick_entry() const { return quick_entry_; }
  TopicCardsViewModel* topic_cards() const { return topic_cards_; }
  PicturesViewModel* pictures() const { return pictures_; }

  // What the screen loads each time it shows: the documents (the sources'
  // load), then the decks.
  Q_INVOKABLE void loadDocuments();
  Q_INVOKABLE void loadDecks();
  Q_INVOKABLE void clearError() { set_error({}); }
  // Whether a deck is chosen; otherwise `error` says to choose one.
  Q_INVOKABLE bool requireChosenDeck();
  // Clears the confirmation, whichever it is.
  Q_INVOKABLE void dismissSuccess();

 signals:
  void decksChanged();
  void successChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void make_parts();
  void connect_parts();
  LoadKind& kind_of(Load kind);

  // ---- the frame the parts work in ----
  const std::shared_ptr<GenerationCore>& core() const override { return core_; }
  std::string user_id() const override { return app::current_user_id_of(services()); }
  QString settings_file() const override { return app::settings_file_of(services()); }
  QDateTime now() const override { return clock().now_utc(); }
  app::TravikLogger* logger() const override { return services() ? services()->logger() : nullptr; }
  QThreadPool* work_pool() override { return worker_pool(); }
  QString deck_name(const QString& id) const override;
  bool require_core(const QString& missing_text) override;
  bool require_chosen_deck() override;
  void show_error(const QString& text) override { set_error(text); }
  void show_success(const QString& text) override;
  void chime() const override {
    if (chime_) chime_();
  }
  void announce(const QString& name) const override {
    if (announce_) announce_(name);
  }
  void supersede(Load kind) override { AsyncViewModel::supersede(kind_of(kind)); }
  void run_part(app::PartWork work) override;
  void run_part_load(Load kind, app::PartWork work) override;

  std::shared_ptr<GenerationCore> core_;
  Chime chime_;
  Announce announce_;

  std::vector<facade::FfiDeck> decks_;
  QString selected_deck_id_;
  QString success_message_;

  SourcesViewModel* sources_ = nullptr;
  GenerationJobsViewModel* jobs_ = nullptr;
  StagingViewModel* staging_ = nullptr;
  QuickEntryViewModel* quick_entry_ = nullptr;
  TopicCardsViewModel* topic_cards_ = nullptr;
  PicturesViewModel* pictures_ = nullptr;

  LoadKind documents_load_;
  LoadKind decks_load_;
  LoadKind job_load_;
};

}  // namespace travik::features::generate
