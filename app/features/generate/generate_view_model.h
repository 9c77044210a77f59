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
// The parts are children of this object and run their work through it, so
// an outcome that arrives after the screen is gone changes nothing. The
// screen's loads that a newer one replaces are of three kinds (`Load`):
// the documents, the decks and a generation job; a newer load of one kind
// never drops another kind's outcome.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/frame/app_clock.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "generation_core.h"
#include "generation_jobs_view_model.h"
#include "pictures_view_model.h"
#include "quick_entry_view_model.h"
#include "sources_view_model.h"
#include "staging_view_model.h"
#include "topic_cards_view_model.h"

namespace travik::features::generate {

class GenerateViewModel : public app::AsyncViewModel {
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

  // Whose documents and drafts these are, read on the UI thread per call.
  std::string user_id() const { return app::current_user_id_of(services()); }
  // The settings file the parts read their settings from.
  QString settings_file() const { return app::settings_file_of(services()); }
  // For tests: the clock the parts read.
  void set_clock(app::AppClock clock) { clock_ = std::move(clock); }
  // The time the parts stamp and tell ages against, in UTC.
  QDateTime now() const { return clock_.now_utc(); }

  QVariantList available_decks() const;
  QString selected_deck_id() const { return selected_deck_id_; }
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

  // ---- for the parts ----
  // The core, or null before the services are given.
  const std::shared_ptr<GenerationCore>& core() const { return core_; }
  // Whether the database is open; otherwise `error` says `missing_text`.
  bool require_core(const QString& missing_text);
  void show_error(const QString& text) { set_error(text); }
  void show_success(const QString& text);
  void chime() const {
    if (chime_) chime_();
  }
  void announce(const QString& name) const {
    if (announce_) announce_(name);
  }
  // The chosen deck's name ("deck" when it is not among the loaded decks).
  QString deck_name(const QString& id) const;
  // The pool the parts' own services (web reads) run on.
  QThreadPool* work_pool() { return worker_pool(); }
  // Runs `work` on a worker as one of this screen's actions: `busy` holds
  // while it runs, a failure's text becomes `error`; nothing is applied
  // once the screen is gone.
  template <class T>
  void run(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply,
           std::function<void(const QString&)> failed = {}) {
    run_action<T>(std::move(work), std::move(apply), std::move(failed));
  }
  enum class Load { Documents, Decks, Job };
  // As `run`, but a newer load of `kind`, or supersede(kind), makes this
  // one's outcome change nothing (neither `apply` nor `failed` runs).
  template <class T>
  void run_load(Load kind, std::function<app::Outcome<T>()> work, std::function<void(T&)> apply,
                std::function<void(const QString&)> failed = {}) {
    AsyncViewModel::run_load<T>(kind_of(kind), std::move(work), std::move(apply), std::move(failed));
  }
  // The load of `kind` still running changes nothing when it ends.
  void supersede(Load kind) { AsyncViewModel::supersede(kind_of(kind)); }

 signals:
  void decksChanged();
  void successChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void make_parts();
  LoadKind& kind_of(Load kind);

  std::shared_ptr<GenerationCore> core_;
  Chime chime_;
  Announce announce_;
  app::AppClock clock_;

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
