// One study session over one deck, the review screen's view model: the
// deck, the mode (a normal session or a life-drain run), the load with the
// work earlier sessions left owed, the rating and the review keys, and the
// parts each section of the screen works with:
//
//   card      the due cards, the shown one with its faces, the reveal with
//             interval previews, the card actions and card speech
//   summary   the counts, gems and streak, and the session's close
//   feedback  momentum, reactions, the quiet session and the music
//   lifeDrain the life-drain run: health, game over, the friends' bests
//
// The parts are children of this object. Each works in the session's frame
// (`ReviewSessionFrame`, which this object implements: the core, the clock,
// the sounds, the worker), so an outcome that arrives after the screen is
// gone changes nothing; none calls another. What one part means for another
// goes through this object: the session reads a part and tells another
// (the rating, the advance), the summary reads the cards and the momentum
// through the readings it is given, and a part's own signals (a suspended
// card, the run's combo, its end, a new run) are connected here. Core calls
// run on a worker; every field changes on the main thread. A failed rating
// leaves the card as it was before and shows the error.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "review/logic/blob_store.h"
#include "review_backend.h"
#include "review_core.h"
#include "review_feedback.h"
#include "review_session_card.h"
#include "review_session_feedback.h"
#include "review_session_frame.h"
#include "review_session_life_drain.h"
#include "review_session_summary.h"

namespace travik::features {

class ReviewSessionViewModel : public app::AsyncViewModel, private ReviewSessionFrame {
  Q_OBJECT
  QML_ELEMENT
  // Set before loadSession().
  Q_PROPERTY(QString deckId READ deck_id WRITE set_deck_id NOTIFY configChanged)
  Q_PROPERTY(bool lifeDrainMode READ life_drain_mode WRITE set_life_drain_mode NOTIFY configChanged)
  // With `ratesThroughScreen` set, a rating key emits ratingRequested
  // instead of rating, so the screen plays its commit first.
  Q_PROPERTY(bool ratesThroughScreen MEMBER rates_through_screen_ NOTIFY configChanged)

  Q_PROPERTY(bool isLoading READ is_loading NOTIFY sessionChanged)
  Q_PROPERTY(bool isSessionComplete READ is_session_complete NOTIFY sessionChanged)
  Q_PROPERTY(bool isSubmitting READ is_submitting NOTIFY sessionChanged)
  // The folder of the card media files.
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY sessionChanged)
  Q_PROPERTY(bool showTimer READ show_timer NOTIFY sessionChanged)

  Q_PROPERTY(travik::features::ReviewSessionCard* card READ card CONSTANT)
  Q_PROPERTY(travik::features::ReviewSessionSummary* summary READ summary CONSTANT)
  Q_PROPERTY(travik::features::ReviewSessionFeedback* feedback READ feedback CONSTANT)
  Q_PROPERTY(travik::features::ReviewSessionLifeDrain* lifeDrain READ life_drain CONSTANT)

 public:
  struct Parts {
    std::shared_ptr<review::ReviewCore> core;
    travik::review::BlobStore* settings = nullptr;  // borrowed; must outlive the model
    review::ReviewSounds* sounds = nullptr;         // borrowed; null: silent
    review::CardSpeaker* speaker = nullptr;         // borrowed; null: silent
    review::ReviewBackend* backend = nullptr;       // borrowed; null: nothing is sent
    app::BackgroundMusicService* music = nullptr;   // borrowed; null: no music
    app::AppState* app_state = nullptr;             // borrowed; null: the services' state
    app::TravikLogger* logger = nullptr;            // borrowed; null: the services' log, if any
    app::AppClock clock;                            // the session's "now"
    QThreadPool* pool = nullptr;                    // null: the services', or one of its own
  };

  explicit ReviewSessionViewModel(QObject* parent = nullptr);
  // For tests.
  ReviewSessionViewModel(Parts parts, QObject* parent = nullptr);
  ~ReviewSessionViewModel() override;

  QString deck_id() const override { return deck_id_; }
  void set_deck_id(const QString& id);
  bool life_drain_mode() const override { return life_drain_mode_; }
  void set_life_drain_mode(bool on);

  bool is_loading() const { return is_loading_; }
  bool is_session_complete() const { return is_session_complete_; }
  bool is_submitting() const override { return is_submitting_; }
  QString media_dir() const;
  bool show_timer() const { return show_timer_; }

  ReviewSessionCard* card() const { return card_; }
  ReviewSessionSummary* summary() const { return summary_; }
  ReviewSessionFeedback* feedback() const { return feedback_; }
  ReviewSessionLifeDrain* life_drain() const { return life_drain_; }

  // Replays owed work (bonuses, queued reviews), then loads the due cards.
  Q_INVOKABLE void loadSession();
  // "again", "hard", "good" or "easy" (any other text is stored as "good").
  // Ignored without a card, during another rating, or after game over.
  Q_INVOKABLE void rate(const QString& rating);
  // A review key. `inputBlocked`: a sheet, a dialog or a text field has the
  // keyboard. Returns whether the key was used (the caller then swallows it).
  Q_INVOKABLE bool handleKey(bool isSpace, const QString& text, bool hasModifier, bool inputBlocked);
  // The screen is going away: the drain, the heartbeat and speech stop, and
  // a session left before its end counts its studied day (the streak).
  Q_INVOKABLE void leave();

 signals:
  void configChanged();
  void sessionChanged();
  // A rating key was pressed while ratesThroughScreen is set.
  void ratingRequested(const QString& rating);
  // A rating was refused by the core: the card stays; the screen shows it again.
  void ratingFailed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct LoadResult;
  struct RatingResult {
    int gems = 0;
    std::optional<facade::FfiStreakResult> day_credit;  // the answer was its day's first
    std::optional<ReviewDayMarker> credit;
  };

  void make_parts();
  void connect_parts();
  void apply_load(LoadResult& result);
  void apply_rating(const QString& text, travik::review::Rating rating, int gems);
  void rating_refused();
  void move_to_next_card();
  // The shown card changed (a rating, a suspension): the next card, or the
  // session's end.
  void continue_after_card_change();
  // The last card is done, or the run is over: the music ends and the
  // summary closes the session.
  void end_session();
  // A new life-drain run: on the shown card, or on the due cards loaded again.
  void play_new_run();
  // The session's own store over `file`, and the sounds that read it.
  void use_settings_file(const QString& file);
  void stop_running();  // the drain, the heartbeat and speech
  void set_loading(bool on);

  // ---- the frame the parts work in ----
  const std::shared_ptr<review::ReviewCore>& core() const override { return core_; }
  std::string user_id() const override { return app::current_user_id_of(services()); }
  app::AppClock clock() const override { return AsyncViewModel::clock(); }
  travik::review::BlobStore* settings() const override { return settings_; }
  review::ReviewSounds* sounds() const override { return sounds_; }
  review::CardSpeaker* speaker() const override { return speaker_; }
  review::ReviewBackend* backend() const override { return backend_; }
  app::AppState* app_state() const override;
  app::TravikLogger* logger() const override;
  bool is_double_gems_active() const override { return is_double_gems_active_; }
  void set_submitting(bool on) override;
  void show_error(const QString& text) override { set_error(text); }
  void drop_preview() override { supersede(preview_load_); }
  bool preview_loading() const override { return loading(preview_load_); }
  QThreadPool* close_pool() const override;
  void start_unheard(std::function<void()> task, QThreadPool* pool) override { start_on_worker(std::move(task), pool); }
  void run_part(app::PartWork work, QThreadPool* pool) override;
  void run_preview_part(app::PartWork work) override;

  std::shared_ptr<review::ReviewCore> core_;
  std::unique_ptr<travik::review::BlobStore> own_settings_;
  std::unique_ptr<review::ReviewSounds> own_sounds_;
  std::unique_ptr<review::CardSpeaker> own_speaker_;
  std::unique_ptr<review::ReviewBackend> own_backend_;
  travik::review::BlobStore* settings_ = nullptr;
  review::ReviewSounds* sounds_ = nullptr;
  review::CardSpeaker* speaker_ = nullptr;
  app::AppState* app_state_ = nullptr;
  app::TravikLogger* logger_ = nullptr;
  review::ReviewBackend* backend_ = nullptr;

  QString deck_id_;
  bool life_drain_mode_ = false;
  bool rates_through_screen_ = false;
  bool is_loading_ = true;
  bool is_session_complete_ = false;
  bool is_submitting_ = false;
  bool is_double_gems_active_ = false;
  bool show_timer_ = false;
  LoadKind preview_load_;

  ReviewSessionCard* card_ = nullptr;
  ReviewSessionSummary* summary_ = nullptr;
  ReviewSessionFeedback* feedback_ = nullptr;
  ReviewSessionLifeDrain* life_drain_ = nullptr;
};

}  // namespace travik::features
