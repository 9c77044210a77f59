// Ambient music over the whole application or only during reviews: started
// when the window first shows (scope "everywhere") or when a review session
// loads its cards, paused while the application is in the background, and
// muted for one review session by the review screen's toggle. It owns the
// four music settings ("travik.audio.music.enabled/.scope/.track/.volume"),
// loads them from the settings file and stores each change there. The
// player fades each track in and out; without a player nothing plays.
#pragma once

#include <QObject>
#include <QSettings>
#include <functional>
#include <memory>

#include "app/system/sound/music_player.h"
#include "app/system/sound/music_settings.h"

namespace travik::app {

using MusicPlayer = system::MusicPlayer;
using MusicScope = system::MusicScope;
using MusicTrack = system::MusicTrack;

class BackgroundMusicService : public QObject {
  Q_OBJECT

 public:
  // Runs `task` after `ms` milliseconds on the main thread, unless the
  // service is gone by then.
  using Delay = std::function<void(int ms, std::function<void()> task)>;

  struct Parts {
    std::unique_ptr<MusicPlayer> player;
    // Where "<resource name>.wav" of each track lies.
    QString tracks_folder = QStringLiteral(":/travik/music/");
    Delay delay;                              // none: a QTimer on this object
    std::function<void(const QString&)> log;  // failure lines; none: not logged
  };

  explicit BackgroundMusicService(std::unique_ptr<MusicPlayer> player = nullptr);
  explicit BackgroundMusicService(Parts parts);
  ~BackgroundMusicService() override;

  // Reads the four settings from `file` (values not of their kind read as
  // the defaults) and stores every later change there.
  void use_settings_file(const QString& file);

  bool is_enabled() const { return settings_.enabled; }
  // Stores the switch; switching off stops the music, switching on starts
  // nothing until the next window or review session.
  void set_enabled(bool enabled);
  MusicScope scope() const { return settings_.scope; }
  void set_scope(MusicScope scope);
  MusicTrack track() const { return settings_.track; }
  // Stores the track; a playing track gives way to it at once.
  void set_track(MusicTrack track);
  double volume() const { return settings_.volume; }
  // Stores the volume (0 to 1); a player fades to it over 0.2 s.
  void set_volume(double volume);
  // Playing, or paused only by the session mute.
  bool is_playing() const { return playing_; }
  bool session_muted() const { return session_muted_; }

  // The window: starts app-wide music; pauses and resumes with the
  // application's activity.
  void start_if_enabled();
  void resume_after_background();
  void pause_for_background();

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
  // Fades a playing track out over 0.6 s and stops it 0.7 s after the
  // request, unless a track started in between.
  void stop();

  static constexpr int kFadeInMs = 800;
  static constexpr int kFadeOutMs = 600;
  static constexpr int kStopDelayMs = 700;
  static constexpr int kVolumeFadeMs = 200;

 signals:
  // A setting, the playing state or the session mute changed.
  void changed();

 private:
  void play();
  void set_session_muted(bool muted);
  void lift_session_mute();
  void store(const char* key, const QVariant& value);

  std::unique_ptr<MusicPlayer> player_;
  QString tracks_folder_;
  Delay delay_;
  std::function<void(const QString&)> log_;
  std::unique_ptr<QSettings> file_;
  system::MusicSettings settings_;
  bool has_track_ = false;  // the player holds a track
  bool playing_ = false;
  bool was_playing_before_background_ = false;
  bool session_muted_ = false;
  bool was_playing_before_session_mute_ = false;
  int playback_generation_ = 0;
};

}  // namespace travik::app
