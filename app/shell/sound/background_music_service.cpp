#include "app/shell/sound/background_music_service.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/system/sound/qt_effect_player.h"

namespace travik::app {

BackgroundMusicService::BackgroundMusicService(std::unique_ptr<MusicPlayer> player)
    : BackgroundMusicService(Parts{.player = std::move(player)}) {}

BackgroundMusicService::BackgroundMusicService(Parts parts)
    : player_(std::move(parts.player)),
      tracks_folder_(std::move(parts.tracks_folder)),
      delay_(std::move(parts.delay)),
      log_(std::move(parts.log)) {
  if (!delay_) {
    delay_ = [this](int ms, std::function<void()> task) { QTimer::singleShot(ms, this, std::move(task)); };
  }
}

BackgroundMusicService::~BackgroundMusicService() = default;

void BackgroundMusicService::use_settings_file(const QString& file) {
  file_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
  const bool was_enabled = settings_.enabled;
  settings_ = system::read_music_settings([this](const char* key) { return file_->value(key); });
  if (was_enabled && !settings_.enabled) stop();
  emit changed();
}

void BackgroundMusicService::store(const char* key, const QVariant& value) {
  if (!file_) return;
  file_->setValue(key, value);
  file_->sync();
}

void BackgroundMusicService::set_enabled(bool enabled) {
  store(system::music_key::enabled, enabled);
  if (settings_.enabled == enabled) return;
  settings_.enabled = enabled;
  if (!enabled) stop();
  emit changed();
}

void BackgroundMusicService::set_scope(MusicScope scope) {
  store(system::music_key::scope, system::music_scope_raw(scope));
  if (settings_.scope == scope) return;
  settings_.scope = scope;
  emit changed();
}

void BackgroundMusicService::set_track(MusicTrack track) {
  store(system::music_key::track, system::music_track_raw(track));
  if (settings_.track == track) return;
  settings_.track = track;
  if (playing_) {
    player_->stop();  // the old track ends without a fade
    playing_ = false;
    play();
  }
  emit changed();
}

void BackgroundMusicService::set_volume(double volume) {
  if (!std::isfinite(volume)) return;
  volume = std::clamp(volume, 0.0, 1.0);
  store(system::music_key::volume, volume);
  if (settings_.volume == volume) return;  // a running fade-in keeps going
  settings_.volume = volume;
  if (player_ && has_track_) player_->fade_to(volume, kVolumeFadeMs);
  emit changed();
}

// A track that cannot be found or opened is logged; the service stays as it
// was and tries again at the next start.
void BackgroundMusicService::play() {
  if (!player_) return;  // no device to play on
  const QString file = system::music_track_resource(settings_.track) + QStringLiteral(".wav");
  const QString path = tracks_folder_ + file;
  if (!QFile::exists(system::local_path_of(path))) {
    if (log_) log_(QStringLiteral("[BGMusic] Track file not found: ") + file);
    return;
  }
  QString error;
  if (!player_->open(path, &error)) {
    has_track_ = false;
    if (log_)
      log_(QStringLiteral("[BGMusic] Failed to create player for %1: %2")
               .arg(system::music_track_resource(settings_.track), error));
    return;
  }
  has_track_ = true;
  player_->set_volume(0);
  player_->play();
  player_->fade_to(settings_.volume, kFadeInMs);
  ++playback_generation_;
  playing_ = true;
  emit changed();
}

void BackgroundMusicService::stop() {
  const bool was_playing = playing_;
  playing_ = false;
  if (player_ && has_track_) {
    if (!player_->is_playing()) {
      player_->stop();
    } else {
      // A start within the fade raises the generation: the late stop then
      // leaves the new track alone.
      const int generation = playback_generation_;
      player_->fade_to(0, kFadeOutMs);
      delay_(kStopDelayMs, [this, generation] {
        if (generation != playback_generation_) return;
        player_->stop();
        playing_ = false;
      });
    }
  }
  if (was_playing) emit changed();
}

void BackgroundMusicService::start_if_enabled() {
  if (!settings_.enabled || settings_.scope != MusicScope::Everywhere || playing_) return;
  play();
}

// A second step into the background (inactive, then hidden) keeps what the
// first one paused, so the music still comes back.
void BackgroundMusicService::pause_for_background() {
  if (!playing_) return;
  was_playing_before_background_ = true;
  player_->pause();
  playing_ = false;
  emit changed();
}

// Only music that the background paused comes back; music the learner
// never started, switched off or muted for the session stays silent.
void BackgroundMusicService::resume_after_background() {
  if (!settings_.enabled || !was_playing_before_background_) return;
  was_playing_before_background_ = false;
  if (session_muted_ || !player_) return;
  player_->resume();
  playing_ = player_->is_playing();
  emit changed();
}

void BackgroundMusicService::apply_session_mute() {
  if (!player_ || !has_track_) return;
  if (session_muted_) {
    if (playing_) player_->pause();
  } else if (was_playing_before_session_mute_ && playing_) {
    player_->resume();
  }
}

void BackgroundMusicService::start_if_allowed(bool in_review_session) {
  if (!settings_.enabled || session_muted_ || playing_) return;
  if (settings_.scope == MusicScope::ReviewsOnly && !in_review_session) return;
  play();
}

void BackgroundMusicService::set_session_muted(bool muted) {
  if (session_muted_ == muted) return;
  session_muted_ = muted;
  emit changed();
}

// The mute belongs to one session: lifting it at a session's begin or end
// brings back music it paused, so app-wide music does not stay paused while
// marked as playing after a session that ended muted.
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
  if (settings_.scope == MusicScope::Everywhere) return lift_session_mute();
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
