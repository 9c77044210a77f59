/*
 * Keeps the momentum, mascot reactions, quiet mode and music state that the review screen shows.
 * In a normal session a rating passes through update_momentum(), which asks the momentum rules for
 * a tag and may cheer through react(); in a life-drain run the combo is only mirrored by
 * follow_run(). The pulse counters only grow, so a repeat of the same tag or reaction is still a
 * visible change.
 */
#include "review_session_feedback.h"

#include <QTimer>

#include "review_session_support.h"

namespace travik::features {

namespace rv = travik::features::review;

ReviewSessionFeedback::ReviewSessionFeedback(ReviewSessionFrame& frame, QObject* parent)
    : QObject(parent), frame_(frame) {}

int ReviewSessionFeedback::combo() const { return frame_.life_drain_mode() ? run_combo_ : momentum_.combo(); }

void ReviewSessionFeedback::follow_run(int combo, bool stepped) {
  run_combo_ = combo;
  if (stepped) ++combo_pulse_;
  emit momentumChanged();
}

void ReviewSessionFeedback::set_quiet_session(bool quiet) {
  if (quiet_session_ == quiet) return;
  quiet_session_ = quiet;
  emit momentumChanged();
}

void ReviewSessionFeedback::use_quiet_default(const travik::review::BlobStore& settings) {
  const auto stored = settings.read(QStringLiteral("deepFocusDefault"));
  // A missing setting means not quiet; case and surrounding spaces are ignored.
  set_quiet_session(stored && stored->trimmed().toLower() == "true");
}

void ReviewSessionFeedback::playRatingSound(const QString& rating) {
  frame_.play(rating == QStringLiteral("again") ? rv::ReviewSound::Incorrect : rv::ReviewSound::Correct);
}

void ReviewSessionFeedback::follow_music(app::BackgroundMusicService* music) {
  // Without this, a replaced service that is still alive would go on emitting musicChanged here.
  if (music_) disconnect(music_, nullptr, this, nullptr);
  music_ = music;
  if (music) connect(music, &app::BackgroundMusicService::changed, this, &ReviewSessionFeedback::musicChanged);
  emit musicChanged();
}

void ReviewSessionFeedback::toggleMusicMute() {
  if (music_) music_->toggle_session_mute();
}

void ReviewSessionFeedback::update_momentum(travik::review::Rating rating, int reviewed, int card_count) {
  // No tag leaves the previous text and pulse as they are; the signal below goes out either way,
  // since the combo may have changed.
  const auto tag = momentum_.after_rating(rating, reviewed, card_count, quiet_session_);
  if (tag) {
    momentum_tag_text_ = QString::fromStdString(tag->text);
    ++combo_pulse_;
    if (tag->is_milestone) {
      react(QStringLiteral("correct"));
      QTimer::singleShot(rv::kMilestoneSoundDelayMs, this, [this] { frame_.play(rv::ReviewSound::StreakMilestone); });
    }
  }
  emit momentumChanged();
}

void ReviewSessionFeedback::react(const QString& kind) {
  if (frame_.life_drain_mode() || quiet_session_) return;
  reaction_kind_ = kind;
  ++reaction_pulse_;
  emit momentumChanged();
}

void ReviewSessionFeedback::reset_momentum() {
  momentum_.reset();
  momentum_tag_text_.clear();
}

}  // namespace travik::features
