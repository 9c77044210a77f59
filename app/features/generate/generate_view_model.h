// Card generation: the learner's source documents, the deck drafts go to,
// uploads, the generation jobs with their steps, the staging area of
// drafted cards (edit, select, delete, discard, approve into the deck) and
// quick entry of one card by hand.
//
// A job's outcome counts only while the job is current: cancelling it or
// starting another makes its late result or failure change nothing.
// `isUploading` holds while any upload runs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "generation_core.h"
#include "staged_cards_model.h"
#include "websources/commons_image_service.h"
#include "websources/video_caption_reader.h"
#include "websources/web_source_service.h"

namespace travik::features::generate {

class GenerateViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  Q_PROPERTY(QVariantList documents READ documents NOTIFY documentsChanged)
  Q_PROPERTY(int documentCount READ document_count NOTIFY documentsChanged)
  // The knowledge base the documents make up: tier name, 0-1 progress in
  // the tier, summary line.
  Q_PROPERTY(QString knowledgeTier READ knowledge_tier NOTIFY documentsChanged)
  Q_PROPERTY(double knowledgeProgress READ knowledge_progress NOTIFY documentsChanged)
  Q_PROPERTY(QString knowledgeSummary READ knowledge_summary NOTIFY documentsChanged)
  Q_PROPERTY(QVariantList pendingCards READ pending_cards NOTIFY pendingCardsChanged)
  // The same drafts as a list model that changes row by row, for the list.
  Q_PROPERTY(travik::features::generate::StagedCardsModel* stagedCards READ staged_cards CONSTANT)
  Q_PROPERTY(int pendingCount READ pending_count NOTIFY pendingCardsChanged)
  Q_PROPERTY(int selectedPendingCount READ selected_pending_count NOTIFY pendingCardsChanged)
  Q_PROPERTY(QVariantList availableDecks READ available_decks NOTIFY decksChanged)
  Q_PROPERTY(QString selectedDeckId READ selected_deck_id WRITE set_selected_deck_id NOTIFY decksChanged)
  Q_PROPERTY(bool isUploading READ is_uploading NOTIFY uploadingChanged)
  // The line of a running web import ("Looking up “Mars” on Wikipedia…").
  Q_PROPERTY(QString uploadStatus READ upload_status NOTIFY uploadingChanged)
  Q_PROPERTY(QDateTime uploadStartedAt READ upload_started_at NOTIFY uploadingChanged)
  Q_PROPERTY(bool isGenerating READ is_generating NOTIFY generationChanged)
  // "idle", "generating", "complete" or "error" (with generationFailure).
  Q_PROPERTY(QString generationState READ generation_state NOTIFY generationChanged)
  Q_PROPERTY(QString generationFailure READ generation_failure NOTIFY generationChanged)
  Q_PROPERTY(QString generationStatus READ generation_status NOTIFY generationChanged)
  Q_PROPERTY(QStringList generationSteps READ generation_steps NOTIFY generationChanged)
  Q_PROPERTY(int generationStep READ generation_step NOTIFY generationChanged)
  Q_PROPERTY(QDateTime generationStartedAt READ generation_started_at NOTIFY generationChanged)
  // What the last job left out of a long answer ("Kept the first 100 of
  // 10000 drafted cards."), or empty.
  Q_PROPERTY(QString draftNote READ draft_note NOTIFY generationChanged)
  Q_PROPERTY(QString successMessage READ success_message NOTIFY successChanged)
  // Counts every message set, so a banner dismisses only its own.
  Q_PROPERTY(int successSerial READ success_serial NOTIFY successChanged)
  Q_PROPERTY(bool showDiscardConfirm READ show_discard_confirm WRITE set_show_discard_confirm NOTIFY
                 discardConfirmChanged)
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY servicesChanged)
  // The pass that gives the selected drafts a picture from the web: absent
  // (empty) while none runs, else done, total, currentTitle, attached,
  // skipped and startedAt, with the lines the staging area shows.
  Q_PROPERTY(QVariantMap illustrateProgress READ illustrate_progress NOTIFY illustrateChanged)
  Q_PROPERTY(bool isIllustrating READ is_illustrating NOTIFY illustrateChanged)
  // How the last pass failed, with the reason, shown beside the pass's
  // control until the next pass or a dismissal; empty when it did not.
  Q_PROPERTY(QString illustrateFailure READ illustrate_failure NOTIFY illustrateChanged)
  // Selected drafts without a picture, and the line that offers the pass.
  Q_PROPERTY(int cardsLackingImage READ cards_lacking_image NOTIFY pendingCardsChanged)
  Q_PROPERTY(QString illustrateDescription READ illustrate_description NOTIFY pendingCardsChanged)
  // Cards on a typed topic, written by a model straight into the chosen
  // deck: the topic, whether a run is on, how many cards the last
  // successful run added.
  Q_PROPERTY(QString localAITopic READ local_ai_topic WRITE set_local_ai_topic NOTIFY topicCardsChanged)
  Q_PROPERTY(bool isLocalAIGenerating READ is_local_ai_generating NOTIFY topicCardsChanged)
  Q_PROPERTY(int localAICardsAdded READ local_ai_cards_added NOTIFY topicCardsChanged)

 public:
  // Plays the approval chime (behind the learner's sound switch).
  using Chime = std::function<void()>;
  // Posts a travik.* change notification.
  using Announce = std::function<void(const QString&)>;
  // Reads typed sources: a topic as its Wikipedia article; a link as its
  // page, or as its article when it is a Wikipedia link.
  struct SourceLookup {
    std::function<void(const QString& topic, websources::SourceDone done)> topic;
    std::function<void(const QString& link, websources::SourceDone done)> link;
  };

  // Finds and saves freely licensed pictures.
  struct ImageLookup {
    std::function<void(const QString& query, int limit, websources::CommonsSearchDone done)> search;
    std::function<void(const ::travik::websources::CommonsImageCandidate& candidate, const QString& directory,
                       websources::CommonsDownloadDone done)>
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

  explicit GenerateViewModel(QObject* parent = nullptr);
  // For tests: the core, the pool that runs the work, the chime and the bus.
  GenerateViewModel(std::shared_ptr<GenerationCore> core, QThreadPool* pool, Chime chime, Announce announce,
                    QObject* parent = nullptr);

  app::AppServices* services() const { return services_; }
  // Whose documents and drafts these are, read on the UI thread per call.
  std::string user_id() const { return app::current_user_id_of(services_); }
  void set_services(app::AppServices* services);

  // Each document: id, filename, fileType, icon, fileSize, chunkCount,
  // createdAt, pendingCardCount, pendingText ("2 awaiting review", or empty)
  // and detail ("248 KB · 12 chunks · 3 min. ago", the age told against the
  // clock at the time of reading).
  QVariantList documents() const;
  // For tests: the clock the documents' ages are told against.
  void set_clock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  int document_count() const { return static_cast<int>(documents_.size()); }
  QString knowledge_tier() const;
  double knowledge_progress() const;
  QString knowledge_summary() const;
  QVariantList pending_cards() const;
  StagedCardsModel* staged_cards() const { return staged_; }
  int pending_count() const { return static_cast<int>(pending_.size()); }
  int selected_pending_count() const;
  QVariantList available_decks() const;
  QString selected_deck_id() const { return selected_deck_id_; }
  void set_selected_deck_id(const QString& id);
  bool is_uploading() const { return uploads_in_flight_ > 0 || web_fetch_running_; }
  QString upload_status() const { return upload_status_; }
  QDateTime upload_started_at() const { return upload_started_at_; }
  // For tests: where sources come from.
  void set_source_lookup(SourceLookup lookup) { source_lookup_ = std::move(lookup); }
  // Reads a video link's captions; which typed texts are video links.
  using VideoLookup = std::function<void(const QString& link, websources::TranscriptDone done)>;
  void set_video_lookup(VideoLookup lookup, std::function<bool(const QString&)> is_video_link) {
    video_lookup_ = std::move(lookup);
    is_video_link_ = std::move(is_video_link);
  }
  bool is_generating() const { return is_generating_; }
  QString generation_state() const { return generation_state_; }
  QString generation_failure() const { return generation_failure_; }
  QString generation_status() const { return generation_status_; }
  QStringList generation_steps() const { return generation_steps_; }
  int generation_step() const { return generation_step_; }
  QDateTime generation_started_at() const { return generation_started_at_; }
  QString draft_note() const { return draft_note_; }
  QString success_message() const { return success_message_; }
  int success_serial() const { return success_serial_; }
  bool show_discard_confirm() const { return show_discard_confirm_; }
  void set_show_discard_confirm(bool show);
  QString media_dir() const;

  QVariantMap illustrate_progress() const;
  bool is_illustrating() const { return illustrate_.has_value(); }
  QString illustrate_failure() const { return illustrate_failure_; }
  const std::optional<IllustrateProgress>& illustrate_state() const { return illustrate_; }
  int cards_lacking_image() const;
  QString illustrate_description() const;
  // For tests: where pictures come from.
  void set_image_lookup(ImageLookup lookup) { image_lookup_ = std::move(lookup); }

  const std::vector<facade::FfiDocument>& document_records() const { return documents_; }
  const std::vector<facade::FfiPendingCard>& pending_records() const { return pending_; }

  Q_INVOKABLE void loadDocuments();
  Q_INVOKABLE void loadDecks();
  // A local file, picked or dropped.
  Q_INVOKABLE void uploadDocument(const QUrl& file);
  Q_INVOKABLE void deleteDocument(const QString& id);

  // The smart source field: a link is read as a page (a Wikipedia link as
  // its article), other text is looked up as a topic on Wikipedia. A stored
  // topic starts a job when a deck is chosen. A newer fetch or
  // cancelWebFetch() silences the one before it.
  Q_INVOKABLE void submitSource(const QString& text);
  // A video link: its caption transcript becomes a source. It runs beside
  // other uploads and is never replaced.
  void add_video_source(const QString& link);
  // A typed link; one without "http(s)://" that reads as no page is looked
  // up as a topic instead.
  void add_web_source(const QString& typed);
  // A typed topic; `on_offline` runs when the lookup found the machine
  // offline and is still the current fetch.
  void add_topic_source(const QString& typed, std::function<void()> on_offline);
  Q_INVOKABLE void cancelWebFetch();
  Q_INVOKABLE bool looksLikeUrl(const QString& text) const;

  // From the newest document, or from every document, into the chosen deck.
  Q_INVOKABLE void generateCards();
  Q_INVOKABLE void generateBatch();
  Q_INVOKABLE void cancelGeneration();

  Q_INVOKABLE void updatePendingCard(const QString& id, const QString& front, const QString& back, bool selected);
  Q_INVOKABLE void deletePendingCard(const QString& id);
  Q_INVOKABLE void discardAllPendingCards();
  Q_INVOKABLE void approveSelectedCards();

  // One card typed by hand, straight into the chosen deck; quickAddFinished
  // tells whether it was added.
  Q_INVOKABLE void quickAddCard(const QString& front, const QString& back);

  // The picture of `candidate` saved into the media folder and put into the
  // draft's back (in place of an earlier picture), then stored.
  void attach_web_image(const ::travik::websources::CommonsImageCandidate& candidate, const QString& card_id,
                        AttachDone done);
  // Candidates for a picture; `limit` at most.
  void search_images(const QString& query, int limit, websources::CommonsSearchDone done);
  // The search words of a staged draft ("" when it is gone).
  Q_INVOKABLE QString imageSearchWords(const QString& cardId) const;
  // One picture for each selected draft that has none, the first free hit
  // of each; stopIllustrating() ends it before the next draft.
  Q_INVOKABLE void illustrateSelectedCards();
  Q_INVOKABLE void stopIllustrating();
  Q_INVOKABLE void dismissIllustrateFailure();

  Q_INVOKABLE void clearError() { set_error({}); }
  // Whether a deck is chosen; otherwise `error` says to choose one.
  Q_INVOKABLE bool requireChosenDeck();
  // Clears the confirmation when it is still the one numbered `serial`.
  Q_INVOKABLE void dismissSuccess(int serial);

  // Cards on `localAITopic` into the chosen deck: the local model server
  // (this machine's own model) is asked first; when it cannot answer, the
  // route of the next AI call, if that is another one. The topic stays in
  // the field unless every card was added.
  Q_INVOKABLE void generateTopicCards();
  // A topic whose lookup found the machine offline: drafted by this
  // machine's model when it answers and a deck is chosen.
  Q_INVOKABLE void offlineTopicFallback(const QString& topic);
  QString local_ai_topic() const { return local_ai_topic_; }
  void set_local_ai_topic(const QString& topic);
  bool is_local_ai_generating() const { return topic_runs_ > 0; }
  int local_ai_cards_added() const { return local_ai_cards_added_; }

  // Texts of the staging area.
  Q_INVOKABLE QString selectionText() const;
  Q_INVOKABLE QString approveButtonText() const;
  Q_INVOKABLE QString discardMessage() const;

 signals:
  void servicesChanged();
  void documentsChanged();
  void pendingCardsChanged();
  void decksChanged();
  void uploadingChanged();
  void generationChanged();
  void successChanged();
  void discardConfirmChanged();
  void illustrateChanged();
  void topicCardsChanged();
  void quickAddFinished(bool added);
  // A link or topic of the source field was stored as a document.
  void webSourceAdded(const QString& title);

 private:
  enum class Job { Single, Batch };
  struct JobOutcome {
    CoreResult<std::uint32_t> drafted;  // cards drafted (batch: the core's total)
    std::uint32_t offered = 0;          // the cards the answers held, kept or not
  };

  void follow_pending_cards();
  void start_job(Job job);
  void finish_drafting(quint64 token, Job job, std::size_t sources, JobOutcome& outcome);
  void fail_job(const QString& text);
  bool job_is_current(quint64 token) const { return token == job_token_ && is_generating_; }
  void set_generation(const QString& state, const QString& status, int step);
  void set_success(const QString& text);
  void upload_finished();
  quint64 begin_web_fetch(const QString& status);
  void store_web_source(quint64 token, const ::travik::websources::WebSource& source, bool topic);
  void finish_web_fetch();
  void store_document(std::string name, std::string file_type, std::string bytes,
                      std::function<void(facade::FfiDocument&)> stored, std::function<void()> failed = {});
  std::int64_t total_chunks() const;
  QString deck_name(const QString& id) const;
  bool require_core(const QString& missing_text);
  struct IllustratePass;
  void set_up_image_lookup();
  void illustrate_next(const std::shared_ptr<IllustratePass>& pass, std::size_t index);
  void illustrate_counted(const std::shared_ptr<IllustratePass>& pass, std::size_t index);
  void finish_illustrating(const std::shared_ptr<IllustratePass>& pass);
  struct TopicReply;
  void add_topic_cards(TopicReply& reply);
  void end_topic_run();

  app::AppServices* services_ = nullptr;
  std::shared_ptr<GenerationCore> core_;
  Chime chime_;
  Announce announce_;

  std::vector<facade::FfiDocument> documents_;
  std::vector<facade::FfiPendingCard> pending_;
  StagedCardsModel* staged_ = nullptr;  // a child, kept in step with pending_
  std::vector<facade::FfiDeck> decks_;
  QString selected_deck_id_;
  int uploads_in_flight_ = 0;
  bool web_fetch_running_ = false;
  quint64 web_fetch_token_ = 0;
  QString upload_status_;
  QDateTime upload_started_at_;
  SourceLookup source_lookup_;
  std::unique_ptr<websources::WebSourceService> web_sources_;
  VideoLookup video_lookup_;
  std::function<bool(const QString&)> is_video_link_;
  std::unique_ptr<websources::VideoCaptionReader> videos_;
  QString wikipedia_domain_ = QStringLiteral("wikipedia.org");
  bool is_generating_ = false;
  quint64 job_token_ = 0;
  quint64 documents_token_ = 0;
  quint64 decks_token_ = 0;
  QString generation_state_ = QStringLiteral("idle");
  QString generation_failure_;
  QString generation_status_;
  QStringList generation_steps_;
  int generation_step_ = 0;
  QDateTime generation_started_at_;
  QString draft_note_;
  QString success_message_;
  int success_serial_ = 0;
  bool show_discard_confirm_ = false;
  ImageLookup image_lookup_;
  std::unique_ptr<websources::CommonsImageService> commons_;
  std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTimeUtc(); };
  std::optional<IllustrateProgress> illustrate_;
  std::shared_ptr<IllustratePass> illustrate_pass_;
  QString illustrate_failure_;
  QString local_ai_topic_;
  int topic_runs_ = 0;
  int local_ai_cards_added_ = 0;
};

}  // namespace travik::features::generate
