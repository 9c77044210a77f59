// Ambient music over the whole application or only during reviews: started
// when the window first shows (scope "everywhere") or when a review session
// loads its cards, paused while the application is in the background, and
// muted for one review session by the review screen's toggle. It plays only
// when music is enabled in the settings and a player is present; this build
// ships neither tracks nor a player, so nothing plays until the music
// settings supply them.
#pragma once

#include <QObject>
#include <memory>

namespace travik::app {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Fades the music out (about 0.6 s) and then stops it.
  virtual void fade_out_and_stop() = 0;
};

enum class MusicScope { ReviewsOnly, Everywhere };

class BackgroundMusicService : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundMusicService(std::unique_ptr<MusicPlayer> player = nullptr) : player_(std::move(player)) {}

  bool is_enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  MusicScope scope() const { return scope_; }
  void set_scope(MusicScope scope) { scope_ = scope; }
  // Playing, or paused only by the session mute.
  bool is_playing() const { return playing_; }
  bool session_muted() const { return session_muted_; }

  // The window: starts app-wide music; pauses and resumes with the
  // application's activity.
  void startIfEnabled();
  void resumeAfterBackground();
  void pauseForBackground();

  // Pauses the music while the session mute is on; lifting it resumes
  // music that was playing when it was muted.
  void apply_session_mute();
  // Starts the track when music is enabled, not muted for the session,
  // allowed by the scope (reviews only: only in a review session) and not
  // already playing.
  void start_if_allowed(bool in_review_session);
  // A review session loaded its cards: the mute is lifted, then the music
  // starts if allowed.
  void begin_review_session();
  // A review session ended (last card, or a life-drain run over): the mute
  // is lifted (music it paused plays again), and music for reviews only
  // fades out.
  void end_review_session();
  // The review screen's mute toggle.
  void toggle_session_mute();
  void stop();

 signals:
  // Enabled or session mute changed.
  void changed();

 private:
  void play();
  void set_session_muted(bool muted);
  void lift_session_mute();

  std::unique_ptr<MusicPlayer> player_;
  bool enabled_ = false;
  MusicScope scope_ = MusicScope::ReviewsOnly;
  bool playing_ = false;
  bool paused_for_background_ = false;
  bool session_muted_ = false;
  bool was_playing_before_session_mute_ = false;
};

}  // namespace travik::app
