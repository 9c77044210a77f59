#include "app/shell/background_music_service.h"

namespace travik::app {

void BackgroundMusicService::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) stop();
  emit changed();
}

void BackgroundMusicService::play() {
  if (!player_) return;  // no track to play
  player_->play();
  playing_ = true;
  paused_for_background_ = false;
}

void BackgroundMusicService::stop() {
  if (playing_ && player_) player_->fade_out_and_stop();
  playing_ = false;
}

void BackgroundMusicService::startIfEnabled() {
  if (!enabled_ || scope_ != MusicScope::Everywhere || playing_) return;
  play();
}

void BackgroundMusicService::pauseForBackground() {
  if (!playing_) return;
  player_->pause();
  playing_ = false;
  paused_for_background_ = true;
}

// Only music that the background paused comes back; music the learner
// never started, switched off or muted for the session stays silent.
void BackgroundMusicService::resumeAfterBackground() {
  if (!paused_for_background_) return;
  paused_for_background_ = false;
  if (!enabled_ || session_muted_) return;
  player_->resume();
  playing_ = true;
}

void BackgroundMusicService::apply_session_mute() {
  if (!player_) return;
  if (session_muted_) {
    if (playing_) player_->pause();
  } else if (was_playing_before_session_mute_ && playing_) {
    player_->resume();
  }
}

void BackgroundMusicService::start_if_allowed(bool in_review_session) {
  if (!enabled_ || session_muted_ || playing_) return;
  if (scope_ == MusicScope::ReviewsOnly && !in_review_session) return;
  play();
}

void BackgroundMusicService::set_session_muted(bool muted) {
  if (session_muted_ == muted) return;
  session_muted_ = muted;
  emit changed();
}

// The mute belongs to one session: lifting it at a session's begin or end
// brings back music it paused, so app-wide music does not stay silent
// after a session that ended muted.
void BackgroundMusicService::lift_session_mute() {
  set_session_muted(false);
  apply_session_mute();
  was_playing_before_session_mute_ = false;
}

void BackgroundMusicService::begin_review_session() {
  lift_session_mute();
  start_if_allowed(true);
}

void BackgroundMusicService::end_review_session() {
  if (scope_ == MusicScope::Everywhere) return lift_session_mute();
  was_playing_before_session_mute_ = false;  // music for reviews only ends here, muted or not
  set_session_muted(false);
  stop();
}

void BackgroundMusicService::toggle_session_mute() {
  if (session_muted_) return lift_session_mute();
  was_playing_before_session_mute_ = playing_;
  set_session_muted(true);
  apply_session_mute();
}

}  // namespace travik::app
