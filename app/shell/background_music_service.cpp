#include "app/shell/background_music_service.h"

namespace travik::app {

void BackgroundMusicService::startIfEnabled() {
  if (!enabled_ || !player_ || playing_) return;
  player_->play();
  playing_ = true;
  paused_for_background_ = false;
}

void BackgroundMusicService::pauseForBackground() {
  if (!playing_) return;
  player_->pause();
  playing_ = false;
  paused_for_background_ = true;
}

// Only music that the background paused comes back; music the learner
// never started, or switched off meanwhile, stays silent.
void BackgroundMusicService::resumeAfterBackground() {
  if (!paused_for_background_) return;
  paused_for_background_ = false;
  if (!enabled_) return;
  player_->resume();
  playing_ = true;
}

}  // namespace travik::app
