// Ambient music over the whole application: started when the window first
// shows, paused while the application is in the background and resumed
// when it comes back. It plays only when music is enabled in the settings
// and a player is present; this build ships neither tracks nor a player,
// so nothing plays until the music feature supplies them.
#pragma once

#include <memory>

namespace travik::app {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
};

class BackgroundMusicService {
 public:
  explicit BackgroundMusicService(std::unique_ptr<MusicPlayer> player = nullptr) : player_(std::move(player)) {}

  bool is_enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool is_playing() const { return playing_; }

  void startIfEnabled();
  void resumeAfterBackground();
  void pauseForBackground();

 private:
  std::unique_ptr<MusicPlayer> player_;
  bool enabled_ = false;
  bool playing_ = false;
  bool paused_for_background_ = false;
};

}  // namespace travik::app
