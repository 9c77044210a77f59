// One study session over one deck: the due cards in the core's order, the
// reveal with interval previews, ratings stored with their answer time,
// gems, momentum, the life-drain game, the card actions and the session's
// close (bonus, streak). Core calls run on a worker; every field changes on
// the main thread.
//
// Gems shown are only gems the core reported. The session bonus is paid
// once per session and only after at least one stored rating; a bonus that
// could not be stored is owed (a count kept in the settings) and paid at a
// later load. A failed rating, flag, suspension or edit leaves the card as
// it was before and shows the error.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "review/logic/blob_store.h"
#include "review/logic/life_drain_rules.h"
#include "review/logic/momentum.h"
#include "review/logic/session_bonus.h"
#include "review_core.h"
#include "review_backend.h"
#include "review_feedback.h"

namespace travik::features {

class ReviewSessionViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  // Set before loadSession().
  Q_PROPERTY(QString deckId READ deck_id WRITE set_deck_id NOTIFY configChanged)
  Q_PROPERTY(bool lifeDrainMode READ life_drain_mode WRITE set_life_drain_mode NOTIFY configChanged)

  Q_PROPERTY(bool isLoading READ is_loading NOTIFY sessionChanged)
  Q_PROPERTY(bool isSessionComplete READ is_session_complete NOTIFY sessionChanged)
  Q_PROPERTY(bool isSubmitting READ is_submitting NOTIFY sessionChanged)
  Q_PROPERTY(int cardCount READ card_count NOTIFY cardChanged)
  Q_PROPERTY(int currentIndex READ current_index NOTIFY cardChanged)
  // { id, front, back, cardType ("basic", "cloze", "imageOcclusion"),
  //   cardState ("new", "learning", "review", "relearning"), flag }; empty
  // when no card is left.
  Q_PROPERTY(QVariantMap currentCard READ current_card NOTIFY cardChanged)
  Q_PROPERTY(bool isAnswerShown READ is_answer_shown NOTIFY cardChanged)
  // What the card view renders: { question, answer } of { html, isFront,
  // css (absent: none), occlusion }; `answer` only for a basic card.
  Q_PROPERTY(QVariantMap currentFaces READ current_faces NOTIFY cardChanged)
  // The folder of the card media files.
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY sessionChanged)
  // { again, hard, good, easy }: display texts; empty until they arrive.
  Q_PROPERTY(QVariantMap intervalPreview READ interval_preview NOTIFY previewChanged)
  // When the shown card appeared (the card timer); invalid without a card.
  Q_PROPERTY(QDateTime cardStartedAt READ card_started_at NOTIFY cardChanged)
  Q_PROPERTY(bool showTimer READ show_timer NOTIFY sessionChanged)

  Q_PROPERTY(int reviewedCount READ reviewed_count NOTIFY countsChanged)
  Q_PROPERTY(int missCount READ miss_count NOTIFY countsChanged)
  Q_PROPERTY(int gemsEarned READ gems_earned NOTIFY countsChanged)
  Q_PROPERTY(double progress READ progress NOTIFY countsChanged)
  Q_PROPERTY(bool isPerfect READ is_perfect NOTIFY countsChanged)
  Q_PROPERTY(int bestRun READ best_run NOTIFY countsChanged)
  Q_PROPERTY(bool isDoubleGems READ is_double_gems NOTIFY countsChanged)
  // The day's streak as this session's close reported it: { streak,
  // longestStreak, gemsEarned, streakUpdated, streakFreezeUsed,
  // milestoneReached }; empty until then. Only the day's first update reports
  // a milestone or a freeze used, so this is passed on to the celebrations.
  Q_PROPERTY(QVariantMap streakResult READ streak_result NOTIFY countsChanged)
  // A card edit the core refused: { cardId, front, back }, empty otherwise.
  Q_PROPERTY(QVariantMap unsavedEdit READ unsaved_edit NOTIFY unsavedEditChanged)

  Q_PROPERTY(int combo READ combo NOTIFY momentumChanged)
  Q_PROPERTY(int comboPulse READ combo_pulse NOTIFY momentumChanged)
  Q_PROPERTY(QString momentumTagText READ momentum_tag_text NOTIFY momentumChanged)
  // "correct", "wince" or "wave".
  Q_PROPERTY(QString reactionKind READ reaction_kind NOTIFY momentumChanged)
  Q_PROPERTY(int reactionPulse READ reaction_pulse NOTIFY momentumChanged)
  Q_PROPERTY(bool quietSession READ quiet_session WRITE set_quiet_session NOTIFY momentumChanged)
  // The background music: the header's mute toggle shows only while it is
  // enabled; `musicMuted`: muted for this session.
  Q_PROPERTY(bool musicEnabled READ music_enabled NOTIFY musicChanged)
  Q_PROPERTY(bool musicMuted READ music_muted NOTIFY musicChanged)

  Q_PROPERTY(double hp READ hp NOTIFY healthChanged)
  Q_PROPERTY(double maxHp READ max_hp CONSTANT)
  Q_PROPERTY(double drainPerSecond READ drain_per_second NOTIFY healthChanged)
  Q_PROPERTY(int missPulse READ miss_pulse NOTIFY healthChanged)
  Q_PROPERTY(bool isGameOver READ is_game_over NOTIFY gameOverChanged)
  // { cardsSurvived, totalTime, accuracyPct, score, maxCombo, gemsAwarded,
  //   isNewBest, personalBest (the best score of every run on this machine,
  //   absent before the first) }; empty while the run goes on.
  Q_PROPERTY(QVariantMap lifeDrainScore READ life_drain_score NOTIFY gameOverChanged)
  // The friends' best runs for the game-over screen, in the backend's order:
  // [{ userId, handle, bestScore }]; empty when signed out, on a failure, or
  // before loadFriendLeaderboard().
  Q_PROPERTY(QVariantList friendLeaderboard READ friend_leaderboard NOTIFY leaderboardChanged)

 public:
  using Clock = std::function<QDateTime()>;

  struct Parts {
    std::shared_ptr<review::ReviewCore> core;
    travik::review::BlobStore* settings = nullptr;  // borrowed; must outlive the model
    review::ReviewSounds* sounds = nullptr;         // borrowed; null: silent
    review::CardSpeaker* speaker = nullptr;         // borrowed; null: silent
    review::ReviewBackend* backend = nullptr;       // borrowed; null: nothing is sent
    app::BackgroundMusicService* music = nullptr;   // borrowed; null: no music
    app::AppState* app_state = nullptr;             // borrowed; null: the services' state
    app::TravikLogger* logger = nullptr;            // borrowed; null: the services' log, if any
    Clock clock;                                    // null: the system clock
    QThreadPool* pool = nullptr;                    // null: the services', or one of its own
  };

  explicit ReviewSessionViewModel(QObject* parent = nullptr);
  // For tests.
  ReviewSessionViewModel(Parts parts, QObject* parent = nullptr);
  ~ReviewSessionViewModel() override;

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);
  QString deck_id() const { return deck_id_; }
  void set_deck_id(const QString& id);
  bool life_drain_mode() const { return life_drain_mode_; }
  void set_life_drain_mode(bool on);

  bool is_loading() const { return is_loading_; }
  bool is_session_complete() const { return is_session_complete_; }
  bool is_submitting() const { return is_submitting_; }
  int card_count() const { return static_cast<int>(cards_.size()); }
  int current_index() const { return current_index_; }
  QVariantMap current_card() const;
  const facade::FfiCard* current() const;
  const std::vector<facade::FfiCard>& cards() const { return cards_; }
  bool is_answer_shown() const { return is_answer_shown_; }
  QVariantMap current_faces() const;
  QString media_dir() const;
  QVariantMap interval_preview() const { return interval_preview_; }
  QDateTime card_started_at() const { return card_started_at_; }
  bool show_timer() const { return show_timer_; }

  int reviewed_count() const { return reviewed_count_; }
  int miss_count() const { return miss_count_; }
  int gems_earned() const { return gems_earned_; }
  double progress() const;
  bool is_perfect() const;
  int best_run() const { return momentum_.max_correct_run(); }
  bool is_double_gems() const { return is_double_gems_; }
  QVariantMap streak_result() const { return streak_result_; }
  QVariantMap unsaved_edit() const { return unsaved_edit_; }

  int combo() const;
  int combo_pulse() const { return combo_pulse_; }
  QString momentum_tag_text() const { return momentum_tag_text_; }
  QString reaction_kind() const { return reaction_kind_; }
  int reaction_pulse() const { return reaction_pulse_; }
  bool quiet_session() const { return quiet_session_; }
  void set_quiet_session(bool quiet);
  bool music_enabled() const { return music_ && music_->is_enabled(); }
  bool music_muted() const { return music_ && music_->session_muted(); }

  double hp() const { return run_.hp(); }
  double max_hp() const { return travik::review::LifeDrainRun::kMaxHp; }
  double drain_per_second() const;
  int miss_pulse() const { return miss_pulse_; }
  bool is_game_over() const { return is_game_over_; }
  QVariantMap life_drain_score() const { return life_drain_score_; }
  QVariantList friend_leaderboard() const { return friend_leaderboard_; }
  bool is_drain_running() const { return drain_timer_.isActive(); }

  // Replays owed work (bonuses, queued reviews), then loads the due cards.
  Q_INVOKABLE void loadSession();
  Q_INVOKABLE void showAnswer();
  // The reveal by button or click: the flip sound, then the answer; nothing
  // when the answer already shows.
  Q_INVOKABLE void revealAnswer();
  // A click on the card: a double click always reveals the answer, a single
  // click only when the user chose tap to reveal
  // ("travik_tap_to_reveal_enabled").
  Q_INVOKABLE void cardTapped(int tapCount);
  // A rating button's sound: "incorrect" for "again", otherwise "correct".
  Q_INVOKABLE void playRatingSound(const QString& rating);
  // "again", "hard", "good" or "easy" (any other text is stored as "good").
  // Ignored without a card, during another rating, or after game over.
  Q_INVOKABLE void rate(const QString& rating);
  Q_INVOKABLE void flagCurrentCard(int flag);
  Q_INVOKABLE void suspendCurrentCard();
  Q_INVOKABLE void applyCardEdit(const QString& cardId, const QString& front, const QString& back);
  // The card editor saved a card of this session: show what is stored now.
  Q_INVOKABLE void reloadCard(const QString& cardId);
  Q_INVOKABLE void speakCurrentCard();
  // The card menus' speech item: stops a reading under way, else reads the
  // current card; whether a reading is under way, asked as a menu opens.
  Q_INVOKABLE void toggleSpeech();
  Q_INVOKABLE bool isSpeaking() const;
  // Why cards cannot be read aloud here ("" when they can), asked as the
  // card menu opens.
  Q_INVOKABLE QString speechUnavailableReason() const;
  // The header's music toggle: mutes or unmutes the music for this session.
  Q_INVOKABLE void toggleMusicMute();
  // A new life-drain run: on the shown card, or, with no card left, on the
  // due cards loaded again.
  Q_INVOKABLE void restartLifeDrain();
  // Asks for the friends' best runs, once per game over.
  Q_INVOKABLE void loadFriendLeaderboard();
  // A review key. `inputBlocked`: a sheet, a dialog or a text field has the
  // keyboard. Returns whether the key was used (the caller then swallows it).
  // With `ratesThroughScreen` set, a rating key emits ratingRequested
  // instead of rating, so the screen plays its commit first.
  Q_INVOKABLE bool handleKey(bool isSpace, const QString& text, bool hasModifier, bool inputBlocked);
  Q_PROPERTY(bool ratesThroughScreen MEMBER rates_through_screen_ NOTIFY configChanged)
  // The screen is going away: the drain, the heartbeat and speech stop, and
  // a session left before its end counts its studied day (the streak).
  Q_INVOKABLE void leave();

 signals:
  void servicesChanged();
  void configChanged();
  void sessionChanged();
  void cardChanged();
  void previewChanged();
  void countsChanged();
  void unsavedEditChanged();
  void momentumChanged();
  void musicChanged();
  void healthChanged();
  void gameOverChanged();
  void leaderboardChanged();
  // A rating key was pressed while ratesThroughScreen is set.
  void ratingRequested(const QString& rating);
  // A rating was refused by the core: the card stays; the screen shows it again.
  void ratingFailed();
  // The session's close writes are done (or were not needed).
  void sessionClosed();
  // Speech was asked for ("s", the card menu) where nothing can speak.
  void speechUnavailable(const QString& reason);

 private:
  struct LoadResult;
  struct CloseResult;
  // The day's total of studied cards that friends hear of for `day`.
  struct DayMarker {
    std::string user;
    std::string day;
    int day_total = 0;
  };
  struct RatingResult {
    int gems = 0;
    std::optional<facade::FfiStreakResult> day_credit;  // the answer was its day's first
    std::optional<DayMarker> credit;
  };

  std::string user_id() const { return app::current_user_id_of(services_.data()); }
  QDateTime now() const;
  // Where failures are logged; null without services or a log of its own.
  app::TravikLogger* logger() const;
  void start_card_clock();
  void fetch_preview_ahead();
  void forget_preview_ahead();
  void publish_preview();
  void apply_load(LoadResult& result);
  // Gems the core added: counted for the session and shown on the
  // window's gem badge at once.
  void add_earned_gems(int gems);
  void apply_rating(const QString& text, travik::review::Rating rating, int gems);
  // The streak the core counted with a day's first answer: its gems, the
  // window's streak figure and the friends' marker, at once.
  void apply_day_credit(const facade::FfiStreakResult& credit, const std::optional<DayMarker>& marker);
  void update_momentum(travik::review::Rating rating);
  void react(const QString& kind);
  bool apply_life_drain(travik::review::Rating rating);
  void move_to_next_card();
  void continue_after_card_change();
  void complete_session();
  // A session left with stored ratings and no close yet: friends hear the
  // day's total (the day itself counted with its first answer). Left while
  // a rating is stored, it follows that rating.
  // `model_going`: from the destructor, where no outcome can be applied.
  void close_left_session(bool model_going);
  std::function<app::Outcome<CloseResult>()> close_writes(bool bonus_wanted) const;
  QThreadPool* close_pool() const;
  void apply_close(CloseResult& result);
  void send_day_marker(const DayMarker& marker);
  void start_drain();
  void stop_drain();
  void drain_tick();
  // The session's own store over `file`, and the sounds that read it.
  void use_settings_file(const QString& file);
  void game_over();
  void listen_to_speaker();
  void stop_speech();
  void stop_running();  // the drain, the heartbeat and speech
  void set_submitting(bool on);
  void set_loading(bool on);
  facade::FfiCard* find_card(const std::string& id);
  void play(review::ReviewSound sound);
  void follow_music(app::BackgroundMusicService* music);

  QPointer<app::AppServices> services_;
  std::shared_ptr<review::ReviewCore> core_;
  std::unique_ptr<travik::review::BlobStore> own_settings_;
  std::unique_ptr<review::ReviewSounds> own_sounds_;
  std::unique_ptr<review::CardSpeaker> own_speaker_;
  travik::review::BlobStore* settings_ = nullptr;
  review::ReviewSounds* sounds_ = nullptr;
  review::CardSpeaker* speaker_ = nullptr;
  app::AppState* app_state_ = nullptr;
  app::TravikLogger* logger_ = nullptr;
  review::ReviewBackend* backend_ = nullptr;
  QPointer<app::BackgroundMusicService> music_;
  Clock clock_;

  QString deck_id_;
  bool life_drain_mode_ = false;
  bool close_after_rating_ = false;  // left during a rating: the close follows it
  bool rates_through_screen_ = false;

  std::vector<facade::FfiCard> cards_;
  int current_index_ = 0;
  bool is_answer_shown_ = false;
  QVariantMap interval_preview_;
  bool is_loading_ = true;
  bool is_session_complete_ = false;
  bool is_submitting_ = false;
  bool is_double_gems_active_ = false;
  bool is_double_gems_ = false;
  bool show_timer_ = false;
  QDateTime card_started_at_;
  int reviewed_count_ = 0;
  int miss_count_ = 0;
  int gems_earned_ = 0;
  QVariantMap streak_result_;
  QVariantMap unsaved_edit_;
  // The shown card's previews, fetched when the card appears so that the
  // reveal shows them at once; published (intervalPreview) at the reveal.
  // A card change forgets them and drops their fetch still running.
  std::optional<QVariantMap> preview_ahead_;
  LoadKind preview_ahead_load_;

  travik::review::Momentum momentum_;
  int combo_pulse_ = 0;
  QString momentum_tag_text_;
  QString reaction_kind_ = QStringLiteral("wave");
  int reaction_pulse_ = 0;
  bool quiet_session_ = false;

  travik::review::LifeDrainRun run_;
  QTimer drain_timer_;
  QDateTime run_started_at_;
  int miss_pulse_ = 0;
  bool is_game_over_ = false;
  bool fever_sound_played_ = false;  // once per fever streak: a miss clears it
  QVariantMap life_drain_score_;
  QVariantList friend_leaderboard_;
  bool leaderboard_requested_ = false;
  int leaderboard_request_ = 0;  // answers to an earlier request are dropped
  std::unique_ptr<review::ReviewBackend> own_backend_;

  travik::review::SessionBonusGate bonus_gate_;
  bool close_started_ = false;
};

}  // namespace travik::features
