/*
 * Runs one review session from loading the due cards to the close writes. Core calls that read or
 * store session data run in worker lambdas holding copies and a shared core; a second lambda then
 * applies the result to the members. A rating is stored, counted in the summary and followed by
 * the next card, and running out of cards leads to end_session(), in a life-drain run by way of
 * its game over. The card, feedback, summary and life-drain parts do the detailed work and reach
 * shared state through the frame this class implements, while the order of steps is decided here.
 * loadSession() needs a core and settings first, and is_submitting_ keeps a second rating out
 * while one is being stored.
 */
#include "review_session_view_model.h"

#include <utility>

#include "app/shell/app_state.h"
#include "app/ui/artwork/review_artwork.h"
#include "backend_review_service.h"
#include "facade_review_core.h"
#include "qt_review_feedback.h"
#include "review/logic/answer_duration.h"
#include "review/logic/life_drain_rules.h"
#include "review_keys.h"
#include "review_session_recovery.h"
#include "review_session_support.h"
#include "settings_blob_store.h"

namespace travik::features {

using review::q;
using travik::review::Rating;
namespace rv = travik::features::review;

namespace {

// The day's marker goes through the application's sync service when it has
// filled the sync slot; otherwise the review backend sends it itself.
rv::BackendReviewService::MarkerRoute marker_route(QPointer<app::AppServices> source) {
  // A slot that exists but is not filled yet still gets a route, because filled() is asked again
  // at each send.
  if (!source || !source->sync_slot()) return nullptr;
  // The QPointer turns null when the services are destroyed, so a marker sent after that returns
  // false instead of touching freed memory.
  return [source](const QString& user_id, const QString& day, int day_total) {
    auto* slot = source ? source->sync_slot() : nullptr;
    if (!slot || !slot->filled()) return false;
    slot->write_review_marker(user_id, day, day_total);
    return true;
  };
}

}  // namespace

// What the worker of a load brings back.
struct ReviewSessionViewModel::LoadResult {
  // Filled on the worker and read on the main thread by apply_load().
  rv::SessionRecovery::Settled recovered;
  bool database_open = false;
  bool show_timer = false;
  bool is_double = false;
  std::vector<facade::FfiCard> cards;
  QString cards_error;  // the due cards could not be read
};

// The parts come first because use_settings_file() already calls feedback_, and the speaker is set
// before the card listens to it. The settings file chosen here serves until adopt_services()
// brings the services' own.
ReviewSessionViewModel::ReviewSessionViewModel(QObject* parent) : AsyncViewModel(parent) {
  make_parts();
  use_settings_file(app::settings_file_of(nullptr));
  own_speaker_ = std::make_unique<rv::QtCardSpeaker>();
  speaker_ = own_speaker_.get();
  card_->listen_to_speaker();
}

// Takes borrowed parts, apart from the shared core. own_settings_ stays null here, which is how
// adopt_services() knows to leave the given settings in place.
ReviewSessionViewModel::ReviewSessionViewModel(Parts parts, QObject* parent)
    : AsyncViewModel(parent, parts.pool),
      core_(std::move(parts.core)),
      settings_(parts.settings),
      sounds_(parts.sounds),
      speaker_(parts.speaker),
      app_state_(parts.app_state),
      logger_(parts.logger),
      backend_(parts.backend) {
  set_clock(std::move(parts.clock));
  make_parts();
  feedback_->follow_music(parts.music);
  card_->listen_to_speaker();
  if (settings_) feedback_->use_quiet_default(*settings_);
}

// The summary's readings look up card_ and feedback_ when called, so they follow the live card
// count and best run rather than values from construction.
void ReviewSessionViewModel::make_parts() {
  ReviewSessionFrame& frame = *this;
  card_ = new ReviewSessionCard(frame, this);
  feedback_ = new ReviewSessionFeedback(frame, this);
  summary_ = new ReviewSessionSummary(
      frame,
      {.card_count = [this] { return card_->card_count(); }, .best_run = [this] { return feedback_->best_run(); }},
      this);
  life_drain_ = new ReviewSessionLifeDrain(frame, this);
  connect_parts();
}

void ReviewSessionViewModel::connect_parts() {
  // There is no advance() here: the session goes on with whatever card is current after the
  // removal, and ends if none is.
  connect(card_, &ReviewSessionCard::shownCardRemoved, this, [this] {
    summary_->publish_counts();  // the progress counts one card fewer
    continue_after_card_change();
  });
  connect(life_drain_, &ReviewSessionLifeDrain::runMomentumChanged, feedback_, &ReviewSessionFeedback::follow_run);
  // A life-drain run reaches the close through this signal; continue_after_card_change() merely
  // calls game_over() in that mode.
  connect(life_drain_, &ReviewSessionLifeDrain::runEnded, this, &ReviewSessionViewModel::end_session);
  connect(life_drain_, &ReviewSessionLifeDrain::runRestarted, this, &ReviewSessionViewModel::play_new_run);
}

// Runs in the constructor and again when services arrive. Assigning own_settings_ destroys the old
// store, which the sounds hold by reference, so they are dropped first and rebuilt on the new
// store.
void ReviewSessionViewModel::use_settings_file(const QString& file) {
  sounds_ = nullptr;
  own_sounds_.reset();  // it reads the store
  own_settings_ = std::make_unique<rv::SettingsBlobStore>(file);
  settings_ = own_settings_.get();
  const QString art = QString::fromLatin1(travik::ui::kReviewArtFolder);
  own_sounds_ = std::make_unique<rv::QtReviewSounds>(
      art, QUrl(art + QStringLiteral("heartbeat.wav")), *settings_,
      app::error_line_writer(services() ? services()->logger() : nullptr, "QtEffectPlayer::load"));
  sounds_ = own_sounds_.get();
  feedback_->use_quiet_default(*settings_);
}

// The summary is a child object, deleted later by the QObject base, so it can still be used here.
// Passing true starts the writes without a callback into this dying object.
ReviewSessionViewModel::~ReviewSessionViewModel() {
  stop_running();
  summary_->close_left_session(true);
}

void ReviewSessionViewModel::adopt_services(app::AppServices* services, app::AppServices* /*previous*/) {
  if (services) {
    // A session built by QML keeps its records in the services' file.
    if (own_settings_) use_settings_file(services->settings_file());
    // Work already running keeps the old core alive through its own shared pointer.
    core_ = std::make_shared<rv::FacadeReviewCore>(services->core_source());
    feedback_->follow_music(services->music());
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
}

void ReviewSessionViewModel::set_deck_id(const QString& id) {
  if (deck_id_ == id) return;
  deck_id_ = id;
  emit configChanged();
}

// Changes the mode without starting or stopping a run; a run begins when apply_load() finds cards.
void ReviewSessionViewModel::set_life_drain_mode(bool on) {
  if (life_drain_mode_ == on) return;
  life_drain_mode_ = on;
  emit configChanged();
}

// A state given at construction wins over the services' one. The result can be null, and callers
// have to check it.
app::AppState* ReviewSessionViewModel::app_state() const {
  return app_state_ ? app_state_ : (services() ? services()->app_state() : nullptr);
}

app::TravikLogger* ReviewSessionViewModel::logger() const {
  return logger_ ? logger_ : (services() ? services()->logger() : nullptr);
}

QString ReviewSessionViewModel::media_dir() const { return core_ ? q(core_->media_dir()) : QString(); }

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

// The application's ordered worker outlives every screen, and the
// application waits for it when it ends, so a session closed by quitting
// still pays what it owes.
QThreadPool* ReviewSessionViewModel::close_pool() const { return services() ? services()->ordered_worker() : nullptr; }

// The result travels boxed, so a part can start work through the frame without this class knowing
// the result's type.
void ReviewSessionViewModel::run_part(app::PartWork work, QThreadPool* pool) {
  run_action<app::PartWork::Boxed>(std::move(work.work), std::move(work.apply), std::move(work.failed), pool);
}

void ReviewSessionViewModel::run_preview_part(app::PartWork work) {
  run_load<app::PartWork::Boxed>(preview_load_, std::move(work.work), std::move(work.apply), std::move(work.failed));
}

// ---- loading ----

void ReviewSessionViewModel::loadSession() {
  if (!core_ || !settings_) return;
  set_loading(true);
  set_error({});
  const rv::SessionRecovery recovery(logger());
  // Taken now and put back by the outcome: a replay that fails again stays queued.
  auto owed = recovery.take_owed(*settings_, core_->is_open());
  // One reading of the clock feeds all three texts, so they agree even around midnight. They
  // differ in zone: at 23:30 UTC in a UTC+2 zone, the review day is already the next date while
  // the core times keep the UTC one.
  const QDateTime at = now();
  run_load<LoadResult>(
      [core = core_, user = user_id(), deck = deck_id_.toStdString(), owed = std::move(owed), recovery, log = logger(),
       now_text = rv::core_time(at), now_seconds = rv::core_time_seconds(at),
       today = rv::review_day(at)]() -> app::Outcome<LoadResult> {
        LoadResult result;
        result.database_open = core->is_open();
        if (!result.database_open) return result;
        const auto context = QStringLiteral("ReviewSessionViewModel::loadSession");
        // A setting that cannot be read counts as off, and says why.
        const auto is_double = core->is_double_gems_active(user, now_seconds);
        if (!is_double) rv::log_failure(log, context, "Double gems not read: " + q(is_double.error()));
        result.is_double = is_double.value_or(false);
        // Needs is_double for the owed bonuses, and runs before the due cards are read so that a
        // queued rating stored now can count in that reading.
        result.recovered = recovery.settle(*core, owed, user, result.is_double);
        const auto show_timer = core->show_timer(user);
        if (!show_timer) rv::log_failure(log, context, "The card timer setting not read: " + q(show_timer.error()));
        result.show_timer = show_timer.value_or(false);
        auto cards = core->due_cards(deck, user, today, now_text);
        if (cards) {
          result.cards = std::move(*cards);
        } else {
          // Carried as data, not returned as a failed outcome: apply_load() must still record the
          // bonuses just paid, or they would stay owed and be paid again.
          result.cards_error = q(cards.error());
        }
        return result;
      },
      [this](LoadResult& result) { apply_load(result); });
}

void ReviewSessionViewModel::apply_load(LoadResult& result) {
  rv::SessionRecovery(logger()).record(*settings_, result.recovered);
  summary_->add_earned_gems(static_cast<int>(result.recovered.bonus_gems));
  is_double_gems_active_ = result.is_double;
  show_timer_ = result.show_timer;
  if (!result.cards_error.isEmpty()) {
    // The bonuses and replays above are settled; the session shows the error.
    set_error(result.cards_error);
    summary_->publish_counts();
    set_loading(false);
    return;
  }
  card_->show_cards(std::move(result.cards));
  const bool has_cards = card_->card_count() > 0;
  // An empty deck counts as complete straight away, without passing through end_session().
  is_session_complete_ = !has_cards;
  if (is_session_complete_) play(rv::ReviewSound::SessionComplete);  // the summary shows at once
  if (has_cards) {
    card_->start_card_clock();
    if (life_drain_mode_) life_drain_->begin_run();
  }
  // Set directly, not through set_loading(), so that one sessionChanged announces both the end of
  // loading and the completion state.
  is_loading_ = false;
  emit sessionChanged();
  card_->publish_cards();
  summary_->publish_counts();
  if (auto* music = feedback_->music()) music->begin_review_session();
  if (has_cards) feedback_->react(QStringLiteral("wave"));
  card_->fetch_preview_ahead();
}

// ---- rating ----

void ReviewSessionViewModel::rate(const QString& text) {
  const facade::FfiCard* card = card_->current();
  // Refusing while is_submitting_ is set keeps a double press from storing two ratings for one
  // card.
  if (!card || is_submitting_ || life_drain_->is_game_over() || !core_) return;
  set_submitting(true);
  if (life_drain_mode_) life_drain_->stop_drain();  // no drain while the answer is stored
  // Text that cannot be parsed is stored as Good.
  const Rating rating = travik::review::parse_rating(text.toStdString()).value_or(Rating::Good);
  const QDateTime at = now();
  const QDateTime shown_at = card_->card_started_at();
  // Milliseconds to seconds: a card shown 4200 ms ago gives 4.2. Without a valid start time the
  // duration is 0.
  const double seconds = shown_at.isValid() ? shown_at.msecsTo(at) / 1000.0 : 0.0;
  run_action<RatingResult>(
      [core = core_, id = card->id, rating, user = user_id(), at_text = rv::core_time(at), day = rv::review_day(at),
       duration = travik::review::answer_duration_ms(seconds), is_double = is_double_gems_active_,
       log = logger()]() -> app::Outcome<RatingResult> {
        // The rating is stored before any gems are awarded, so a refused rating earns nothing.
        const auto stored = core->submit_review(id, rating, user, at_text, duration);
        if (!stored) return std::unexpected(q(stored.error()));
        RatingResult result;
        // Two layers: the outer one says whether the rating was stored, the inner one holds a
        // streak result when there is day credit.
        if (*stored) {
          // This answer was its day's first: friends hear of the day now,
          // whatever becomes of the session.
          result.day_credit = **stored;
          const auto total = core->studied_today(user);
          if (!total) {
            // The day counted; friends hear of it with the session's close.
            rv::log_failure(log, QStringLiteral("ReviewSessionViewModel::rate"),
                            QStringLiteral("The day's total not read: %1").arg(q(total.error())));
          }
          // An unread total becomes 0, and send_day_marker() skips totals that are not above 0.
          result.credit = ReviewDayMarker{user, day, total.value_or(0)};
        }
        // Only gems the core reports count: a failed award shows none.
        const auto gems = core->award_review_gems(user, 1, is_double);
        // Logged but not returned as an error: the rating is already stored, and a failed outcome
        // would send the user through rating_refused() to rate the card again.
        if (!gems) {
          rv::log_failure(log, QStringLiteral("ReviewSessionViewModel::rate"),
                          QStringLiteral("Review gems not awarded (card=%1): %2").arg(q(id), q(gems.error())));
        } else {
          result.gems = *gems;
        }
        return result;
      },
      [this, text, rating](RatingResult& result) {
        // Applied first because apply_day_credit() emits no countsChanged itself; the
        // publish_counts() in apply_rating() announces the streak and its gems.
        if (result.day_credit) summary_->apply_day_credit(*result.day_credit, result.credit);
        apply_rating(text, rating, result.gems);
      },
      [this](const QString&) { rating_refused(); });
}

// The card is not advanced, so the same one can be rated again, and the drain that rate() stopped
// resumes.
void ReviewSessionViewModel::rating_refused() {
  if (life_drain_mode_ && !life_drain_->is_game_over()) life_drain_->start_drain();
  set_submitting(false);
  emit ratingFailed();
  // Must follow set_submitting(false): while a rating is marked as being stored,
  // close_left_session() would just postpone the close again.
  if (summary_->take_close_after_rating()) summary_->close_left_session(false);
}

void ReviewSessionViewModel::apply_rating(const QString& text, Rating rating, int gems) {
  // Counted before the card moves on. In a one-card session the count goes from 0 to 1 here;
  // otherwise complete_session() would see 0 and skip the bonus and the marker.
  summary_->count_rating(text == QStringLiteral("again"), gems);
  if (!life_drain_mode_) feedback_->update_momentum(rating, summary_->reviewed_count(), card_->card_count());
  summary_->publish_counts();
  if (life_drain_mode_ && !life_drain_->is_game_over() && life_drain_->apply_rating(rating)) {
    set_submitting(false);
    return;
  }
  move_to_next_card();
  // A close started by the last rating keeps ratings out until it is done.
  if (!summary_->close_started() || !is_session_complete_) set_submitting(false);
  if (summary_->take_close_after_rating()) summary_->close_left_session(false);
}

// ---- advance ----

void ReviewSessionViewModel::move_to_next_card() {
  card_->advance();
  continue_after_card_change();
}

void ReviewSessionViewModel::continue_after_card_change() {
  card_->present_shown_card();
  if (card_->current()) return;
  if (life_drain_mode_) {
    // The check keeps a run that is already over from ending twice.
    if (!life_drain_->is_game_over()) life_drain_->game_over();
    return;
  }
  is_session_complete_ = true;
  emit sessionChanged();
  play(rv::ReviewSound::SessionComplete);
  end_session();
}

// Can be reached again after another life-drain run. Once the close has started,
// complete_session() just emits sessionClosed(), so no second bonus is paid.
void ReviewSessionViewModel::end_session() {
  if (auto* music = feedback_->music()) music->end_review_session();
  summary_->complete_session();
}

void ReviewSessionViewModel::play_new_run() {
  feedback_->reset_momentum();
  if (travik::review::life_drain_restart(card_->current_index(), card_->card_count()) ==
      travik::review::LifeDrainRestart::ReloadDueCards) {
    // No card left to play on: a run needs the due cards loaded again.
    loadSession();
    // The drain is not started here; apply_load() begins the run once cards have arrived.
    return;
  }
  card_->show_question_again();
  // Restarted so that time spent on the game-over screen does not count as answering time.
  card_->start_card_clock();
  life_drain_->start_drain();
}

// ---- keys and leaving ----

bool ReviewSessionViewModel::handleKey(bool isSpace, const QString& text, bool hasModifier, bool inputBlocked) {
  const rv::ReviewKeyContext context{
      .has_modifier = hasModifier,
      .input_blocked = inputBlocked,
      .loading = is_loading_,
      .complete = is_session_complete_,
      .game_over = life_drain_mode_ && life_drain_->is_game_over(),
      .has_card = card_->current() != nullptr,
      .answer_shown = card_->is_answer_shown(),
  };
  const auto decision = rv::decide_review_key(isSpace, text, context);
  switch (decision.action) {
    case rv::ReviewKeyAction::Pass: return false;
    case rv::ReviewKeyAction::ToggleSpeech: card_->toggleSpeech(); return true;
    case rv::ReviewKeyAction::Reveal:
      play(rv::ReviewSound::CardFlip);
      card_->showAnswer();
      return true;
    case rv::ReviewKeyAction::Rate: {
      // The optional is read unchecked, so decide_review_key() has to supply a rating with every
      // Rate action.
      const Rating rating = *decision.rating;
      play(rating == Rating::Again ? rv::ReviewSound::Incorrect : rv::ReviewSound::Correct);
      // fromUtf8() gets a bare pointer and reads up to the terminating NUL, so rating_text() must
      // return NUL-terminated text.
      const QString name = QString::fromUtf8(travik::review::rating_text(rating).data());
      // In this mode nothing is stored here; whoever handles ratingRequested has to call rate().
      if (rates_through_screen_) {
        emit ratingRequested(name);
      } else {
        rate(name);
      }
      return true;
    }
  }
  return false;
}

// Unlike the destructor, the model lives on here, so the close can wait for a rating in progress
// and its outcome is applied.
void ReviewSessionViewModel::leave() {
  stop_running();
  summary_->close_left_session(false);
}

void ReviewSessionViewModel::stop_running() {
  life_drain_->stop_drain();
  if (sounds_) sounds_->stop_heartbeat();
  card_->stop_speech();
}

}  // namespace travik::features
