#include "review_session_view_model.h"

#include <utility>

#include "app/shell/app_state.h"

#include "app/ui/artwork/review_artwork.h"
#include "backend_review_service.h"
#include "card_faces.h"
#include "facade_review_core.h"
#include "qt_review_feedback.h"
#include "review/logic/answer_duration.h"
#include "review/logic/pending_replays.h"
#include "review/logic/review_texts.h"
#include "review_session_recovery.h"
#include "review_session_support.h"
#include "settings_blob_store.h"

namespace travik::features {

using review::q;
using travik::review::Rating;
namespace rv = travik::features::review;

namespace {

constexpr int kDrainTickMs = 100;

// The day's marker goes through the application's sync service when it has
// filled the sync slot; otherwise the review backend sends it itself.
rv::BackendReviewService::MarkerRoute marker_route(QPointer<app::AppServices> source) {
  if (!source || !source->sync_slot()) return nullptr;
  return [source](const QString& user_id, const QString& day, int day_total) {
    auto* slot = source ? source->sync_slot() : nullptr;
    if (!slot || !slot->filled()) return false;
    slot->write_review_marker(user_id, day, day_total);
    return true;
  };
}

QString card_type_name(facade::FfiCardType type) {
  switch (type) {
    case facade::FfiCardType::Cloze: return QStringLiteral("cloze");
    case facade::FfiCardType::ImageOcclusion: return QStringLiteral("imageOcclusion");
    case facade::FfiCardType::Basic: break;
  }
  return QStringLiteral("basic");
}

QString card_state_name(facade::FfiCardState state) {
  switch (state) {
    case facade::FfiCardState::Learning: return QStringLiteral("learning");
    case facade::FfiCardState::Review: return QStringLiteral("review");
    case facade::FfiCardState::Relearning: return QStringLiteral("relearning");
    case facade::FfiCardState::New: break;
  }
  return QStringLiteral("new");
}

// The user's choice to start every session quiet ("deepFocusDefault").
bool deep_focus_by_default(const travik::review::BlobStore& settings) {
  const auto stored = settings.read(QStringLiteral("deepFocusDefault"));
  return stored && stored->trimmed().toLower() == "true";
}

}  // namespace

// What the worker of a load brings back.
struct ReviewSessionViewModel::LoadResult {
  rv::SessionRecovery::Settled recovered;
  bool database_open = false;
  bool show_timer = false;
  bool is_double = false;
  std::vector<facade::FfiCard> cards;
  QString cards_error;  // the due cards could not be read
};
ReviewSessionViewModel::ReviewSessionViewModel(QObject* parent) : AsyncViewModel(parent) {
  use_settings_file(app::settings_file_of(nullptr));
  own_speaker_ = std::make_unique<rv::QtCardSpeaker>();
  speaker_ = own_speaker_.get();
  listen_to_speaker();
  drain_timer_.setInterval(kDrainTickMs);
  drain_timer_.setTimerType(Qt::PreciseTimer);
  connect(&drain_timer_, &QTimer::timeout, this, &ReviewSessionViewModel::drain_tick);
}

ReviewSessionViewModel::ReviewSessionViewModel(Parts parts, QObject* parent)
    : AsyncViewModel(parent, parts.pool),
      core_(std::move(parts.core)),
      settings_(parts.settings),
      sounds_(parts.sounds),
      speaker_(parts.speaker),
      app_state_(parts.app_state),
      backend_(parts.backend),
      logger_(parts.logger),
      clock_(std::move(parts.clock)) {
  follow_music(parts.music);
  listen_to_speaker();
  if (settings_) quiet_session_ = deep_focus_by_default(*settings_);
  drain_timer_.setInterval(kDrainTickMs);
  drain_timer_.setTimerType(Qt::PreciseTimer);
  connect(&drain_timer_, &QTimer::timeout, this, &ReviewSessionViewModel::drain_tick);
}

void ReviewSessionViewModel::use_settings_file(const QString& file) {
  sounds_ = nullptr;
  own_sounds_.reset();  // it reads the store
  own_settings_ = std::make_unique<rv::SettingsBlobStore>(file);
  settings_ = own_settings_.get();
  const QString art = QString::fromLatin1(travik::ui::kReviewArtFolder);
  own_sounds_ = std::make_unique<rv::QtReviewSounds>(art, QUrl(art + QStringLiteral("heartbeat.wav")), *settings_);
  sounds_ = own_sounds_.get();
  quiet_session_ = deep_focus_by_default(*settings_);
}

ReviewSessionViewModel::~ReviewSessionViewModel() {
  stop_running();
  close_left_session(true);
}

void ReviewSessionViewModel::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  use_pools_of(services);
  if (services) {
    // A session built by QML keeps its records in the services' file.
    if (own_settings_) {
      use_settings_file(services->settings_file());
      emit momentumChanged();
    }
    core_ = std::make_shared<rv::FacadeReviewCore>(services->core_source());
    follow_music(services->music());
    if (services->backend()) {
      // Signed out, nothing is sent; signed in, the client carries the
      // session's token (kept fresh by the account service).
      QPointer<app::AppServices> source(services);
      own_backend_ = std::make_unique<rv::BackendReviewService>(
          *services->backend(),
          [source]() -> std::optional<rv::BackendUser> {
            if (!source || !source->account_session() || !source->account_session()->signed_in()) return std::nullopt;
            return rv::BackendUser{QString::fromStdString(source->current_user_id()), {}};
          },
          services->logger(), marker_route(source));
      backend_ = own_backend_.get();
    }
  }
  emit servicesChanged();
}

void ReviewSessionViewModel::set_deck_id(const QString& id) {
  if (deck_id_ == id) return;
  deck_id_ = id;
  emit configChanged();
}

void ReviewSessionViewModel::set_life_drain_mode(bool on) {
  if (life_drain_mode_ == on) return;
  life_drain_mode_ = on;
  emit configChanged();
}

app::TravikLogger* ReviewSessionViewModel::logger() const {
  return logger_ ? logger_ : (services_ ? services_->logger() : nullptr);
}

QDateTime ReviewSessionViewModel::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

const facade::FfiCard* ReviewSessionViewModel::current() const {
  if (current_index_ < 0 || current_index_ >= card_count()) return nullptr;
  return &cards_[static_cast<size_t>(current_index_)];
}

QVariantMap ReviewSessionViewModel::current_card() const {
  const facade::FfiCard* card = current();
  if (!card) return {};
  return {{"id", q(card->id)},
          {"front", q(card->front_content)},
          {"back", q(card->back_content)},
          {"cardType", card_type_name(card->card_type)},
          {"cardState", card_state_name(card->card_state)},
          {"flag", card->flag}};
}

QVariantMap ReviewSessionViewModel::current_faces() const {
  const facade::FfiCard* card = current();
  if (!card) return {};
  const auto faces = rv::card_faces(q(card->front_content), q(card->back_content), card->card_type, is_answer_shown_);
  const auto map = [](const travik::card_view::CardContent& c) {
    QVariantMap m{{"html", c.html}, {"isFront", c.is_front}, {"occlusion", c.occlusion}};
    if (c.css) m.insert("css", *c.css);
    return m;
  };
  QVariantMap result{{"question", map(faces.question)}};
  if (faces.answer) result.insert("answer", map(*faces.answer));
  return result;
}

QString ReviewSessionViewModel::media_dir() const { return core_ ? q(core_->media_dir()) : QString(); }

double ReviewSessionViewModel::progress() const {
  return cards_.empty() ? 0.0 : static_cast<double>(reviewed_count_) / static_cast<double>(cards_.size());
}

bool ReviewSessionViewModel::is_perfect() const {
  return travik::review::is_perfect_session(miss_count_, reviewed_count_);
}

int ReviewSessionViewModel::combo() const { return life_drain_mode_ ? run_.combo() : momentum_.combo(); }

double ReviewSessionViewModel::drain_per_second() const {
  return travik::review::drain_per_second(run_.cards_survived());
}

void ReviewSessionViewModel::set_quiet_session(bool quiet) {
  if (quiet_session_ == quiet) return;
  quiet_session_ = quiet;
  emit momentumChanged();
}

void ReviewSessionViewModel::set_loading(bool on) {
  if (is_loading_ == on) return;
  is_loading_ = on;
  emit sessionChanged();
}

void ReviewSessionViewModel::set_submitting(bool on) {
  if (is_submitting_ == on) return;
  is_submitting_ = on;
  emit sessionChanged();
}

void ReviewSessionViewModel::follow_music(app::BackgroundMusicService* music) {
  if (music_) disconnect(music_, nullptr, this, nullptr);
  music_ = music;
  if (music) connect(music, &app::BackgroundMusicService::changed, this, &ReviewSessionViewModel::musicChanged);
  emit musicChanged();
}

void ReviewSessionViewModel::toggleMusicMute() {
  if (music_) music_->toggle_session_mute();
}

void ReviewSessionViewModel::play(rv::ReviewSound sound) {
  if (sounds_) sounds_->play(sound);
}

// A reading that fails once under way says why, as a refused one does.
void ReviewSessionViewModel::listen_to_speaker() {
  if (!speaker_) return;
  speaker_->on_failure([self = QPointer<ReviewSessionViewModel>(this)](const QString& reason) {
    if (self) emit self->speechUnavailable(reason);
  });
}

void ReviewSessionViewModel::stop_speech() {
  if (speaker_) speaker_->stop();
}

// ---- loading ----

void ReviewSessionViewModel::loadSession() {
  if (!core_ || !settings_) return;
  set_loading(true);
  set_error({});
  const rv::SessionRecovery recovery(logger());
  // Taken now and put back by the outcome: a replay that fails again stays queued.
  auto owed = recovery.take_owed(*settings_, core_->is_open());
  const QDateTime at = now();
  run_load<LoadResult>(
      [core = core_, user = user_id(), deck = deck_id_.toStdString(), owed = std::move(owed), recovery,
       log = logger(), now_text = rv::core_time(at), now_seconds = rv::core_time_seconds(at),
       today = rv::review_day(at)]() -> app::Outcome<LoadResult> {
        LoadResult result;
        result.database_open = core->is_open();
        if (!result.database_open) return result;
        const auto context = QStringLiteral("ReviewSessionViewModel::loadSession");
        // A setting that cannot be read counts as off, and says why.
        const auto is_double = core->is_double_gems_active(user, now_seconds);
        if (!is_double) rv::log_failure(log, context, "Double gems not read: " + q(is_double.error()));
        result.is_double = is_double.value_or(false);
        result.recovered = recovery.settle(*core, owed, user, result.is_double);
        const auto show_timer = core->show_timer(user);
        if (!show_timer) rv::log_failure(log, context, "The card timer setting not read: " + q(show_timer.error()));
        result.show_timer = show_timer.value_or(false);
        auto cards = core->due_cards(deck, user, today, now_text);
        if (cards) {
          result.cards = std::move(*cards);
        } else {
          result.cards_error = q(cards.error());
        }
        return result;
      },
      [this](LoadResult& result) { apply_load(result); });
}

void ReviewSessionViewModel::apply_load(LoadResult& result) {
  rv::SessionRecovery(logger()).record(*settings_, result.recovered);
  add_earned_gems(static_cast<int>(result.recovered.bonus_gems));
  is_double_gems_active_ = result.is_double;
  show_timer_ = result.show_timer;
  if (!result.cards_error.isEmpty()) {
    // The bonuses and replays above are settled; the session shows the error.
    set_error(result.cards_error);
    emit countsChanged();
    set_loading(false);
    return;
  }
  cards_ = std::move(result.cards);
  current_index_ = 0;
  is_answer_shown_ = false;
  interval_preview_.clear();
  forget_preview_ahead();
  is_session_complete_ = cards_.empty();
  if (is_session_complete_) play(rv::ReviewSound::SessionComplete);  // the summary shows at once
  if (!cards_.empty()) {
    start_card_clock();
    if (life_drain_mode_) {
      run_started_at_ = now();
      start_drain();
    }
  }
  is_loading_ = false;
  emit sessionChanged();
  emit cardChanged();
  emit previewChanged();
  emit countsChanged();
  if (music_) music_->begin_review_session();
  if (!cards_.empty()) react(QStringLiteral("wave"));
  fetch_preview_ahead();
}

void ReviewSessionViewModel::start_card_clock() { card_started_at_ = now(); }

// ---- reveal ----

void ReviewSessionViewModel::showAnswer() {
  if (!current()) return;
  if (!is_answer_shown_) {
    is_answer_shown_ = true;
    emit cardChanged();
  }
  fetch_preview_ahead();  // only when the card's fetch has not started
  publish_preview();
}

void ReviewSessionViewModel::revealAnswer() {
  if (!current() || is_answer_shown_) return;
  play(rv::ReviewSound::CardFlip);
  showAnswer();
}

void ReviewSessionViewModel::cardTapped(int tapCount) {
  const auto stored = settings_ ? settings_->read(QStringLiteral("travik_tap_to_reveal_enabled")) : std::nullopt;
  const bool tap_to_reveal = stored && stored->trimmed().toLower() == "true";
  if (tapCount >= 2 || (tapCount == 1 && tap_to_reveal)) revealAnswer();
}

void ReviewSessionViewModel::playRatingSound(const QString& rating) {
  play(rating == QStringLiteral("again") ? rv::ReviewSound::Incorrect : rv::ReviewSound::Correct);
}

void ReviewSessionViewModel::fetch_preview_ahead() {
  const facade::FfiCard* card = current();
  if (!card || !core_ || preview_ahead_ || loading(preview_ahead_load_)) return;
  // Dropped when the card changes first (forget_preview_ahead).
  run_load<facade::FfiIntervalPreview>(
      preview_ahead_load_,
      [core = core_, id = card->id, user = user_id(),
       at = rv::core_time(now())]() -> app::Outcome<facade::FfiIntervalPreview> {
        auto preview = core->preview_intervals(id, user, at);
        if (!preview) return facade::FfiIntervalPreview{};  // no previews: the buttons show "?"
        return std::move(*preview);
      },
      [this](facade::FfiIntervalPreview& p) {
        preview_ahead_ =
            QVariantMap{{"again", q(p.again)}, {"hard", q(p.hard)}, {"good", q(p.good)}, {"easy", q(p.easy)}};
        if (is_answer_shown_) publish_preview();
      });
}

void ReviewSessionViewModel::forget_preview_ahead() {
  supersede(preview_ahead_load_);
  preview_ahead_.reset();
}

void ReviewSessionViewModel::publish_preview() {
  if (!preview_ahead_ || *preview_ahead_ == interval_preview_) return;
  interval_preview_ = *preview_ahead_;
  emit previewChanged();
}

// ---- rating ----

void ReviewSessionViewModel::rate(const QString& text) {
  const facade::FfiCard* card = current();
  if (!card || is_submitting_ || is_game_over_ || !core_) return;
  set_submitting(true);
  if (life_drain_mode_) drain_timer_.stop();  // no drain while the answer is stored
  const Rating rating = travik::review::parse_rating(text.toStdString()).value_or(Rating::Good);
  const QDateTime at = now();
  const double seconds = card_started_at_.isValid() ? card_started_at_.msecsTo(at) / 1000.0 : 0.0;
  run_action<RatingResult>(
      [core = core_, id = card->id, rating, user = user_id(), at_text = rv::core_time(at), day = rv::review_day(at),
       duration = travik::review::answer_duration_ms(seconds),
       is_double = is_double_gems_active_, log = logger()]() -> app::Outcome<RatingResult> {
        const auto stored = core->submit_review(id, rating, user, at_text, duration);
        if (!stored) return std::unexpected(q(stored.error()));
        RatingResult result;
        if (*stored) {
          // This answer was its day's first: friends hear of the day now,
          // whatever becomes of the session.
          result.day_credit = **stored;
          result.credit = DayMarker{user, day, core->studied_today(user).value_or(0)};
        }
        // Only gems the core reports count: a failed award shows none.
        const auto gems = core->award_review_gems(user, 1, is_double);
        if (!gems) {
          rv::log_failure(log, QStringLiteral("ReviewSessionViewModel::rate"),
                          QStringLiteral("Review gems not awarded (card=%1): %2").arg(q(id), q(gems.error())));
        } else {
          result.gems = *gems;
        }
        return result;
      },
      [this, text, rating](RatingResult& result) {
        if (result.day_credit) apply_day_credit(*result.day_credit, result.credit);
        apply_rating(text, rating, result.gems);
      },
      [this](const QString&) {
        if (life_drain_mode_ && !is_game_over_) start_drain();
        set_submitting(false);
        emit ratingFailed();
        if (std::exchange(close_after_rating_, false)) close_left_session(false);
      });
}

void ReviewSessionViewModel::add_earned_gems(int gems) {
  gems_earned_ += gems;
  app::AppState* state = app_state_ ? app_state_ : (services_ ? services_->app_state() : nullptr);
  if (gems != 0 && state) state->set_gems(state->gems() + gems);
}

void ReviewSessionViewModel::apply_rating(const QString& text, Rating rating, int gems) {
  ++reviewed_count_;
  add_earned_gems(gems);
  if (text == QStringLiteral("again")) ++miss_count_;
  update_momentum(rating);
  emit countsChanged();
  if (life_drain_mode_ && !is_game_over_ && apply_life_drain(rating)) {
    set_submitting(false);
    return;
  }
  move_to_next_card();
  // A close started by the last rating keeps ratings out until it is done.
  if (!close_started_ || !is_session_complete_) set_submitting(false);
  if (std::exchange(close_after_rating_, false)) close_left_session(false);
}

void ReviewSessionViewModel::update_momentum(Rating rating) {
  if (life_drain_mode_) return;
  const auto tag = momentum_.after_rating(rating, reviewed_count_, card_count(), quiet_session_);
  if (tag) {
    momentum_tag_text_ = QString::fromStdString(tag->text);
    ++combo_pulse_;
    if (tag->is_milestone) {
      react(QStringLiteral("correct"));
      QPointer<ReviewSessionViewModel> self(this);
      QTimer::singleShot(350, this, [self] {
        if (self) self->play(rv::ReviewSound::StreakMilestone);
      });
    }
  }
  emit momentumChanged();
}

void ReviewSessionViewModel::react(const QString& kind) {
  if (life_drain_mode_ || quiet_session_) return;
  reaction_kind_ = kind;
  ++reaction_pulse_;
  emit momentumChanged();
}

// Returns true when the rating ended the run (the card stays).
bool ReviewSessionViewModel::apply_life_drain(Rating rating) {
  const auto effect = run_.apply(rating);
  if (effect.combo_step) ++combo_pulse_;
  if (effect.combo_step && run_.combo() > 4 && !fever_sound_played_) {
    // Each fever streak is celebrated once, just after its flash.
    fever_sound_played_ = true;
    QTimer::singleShot(350, this, [this] { play(rv::ReviewSound::StreakMilestone); });
  }
  if (effect.miss) {
    ++miss_pulse_;
    fever_sound_played_ = false;  // the next fever streak is a new one
  }
  emit momentumChanged();
  emit healthChanged();
  if (effect.game_over) {
    game_over();
    return true;
  }
  if (run_.hp() < 20) {
    if (sounds_) sounds_->start_heartbeat();
  } else if (sounds_) {
    sounds_->stop_heartbeat();
  }
  start_drain();
  return false;
}

// ---- advance ----

void ReviewSessionViewModel::move_to_next_card() {
  stop_speech();
  ++current_index_;
  is_answer_shown_ = false;
  interval_preview_.clear();
  forget_preview_ahead();
  emit previewChanged();
  continue_after_card_change();
}

void ReviewSessionViewModel::continue_after_card_change() {
  if (current_index_ < card_count()) {
    start_card_clock();
    emit cardChanged();
    fetch_preview_ahead();
    return;
  }
  card_started_at_ = {};
  emit cardChanged();
  if (life_drain_mode_) {
    if (!is_game_over_) game_over();
    return;
  }
  is_session_complete_ = true;
  emit sessionChanged();
  play(rv::ReviewSound::SessionComplete);
  complete_session();
}
}  // namespace travik::features
