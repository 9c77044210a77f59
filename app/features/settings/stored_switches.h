// The settings screen's switches and choices that live in settings.ini,
// under the keys their readers use (the review session, the music, the
// diagnostics, the lock). Values are read strictly: a switch is true or
// false, a volume a number from 0 to 1, a choice one of its names; anything
// else (a volume of "loud", a switch of "yes") reads as the default.
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/system/sound/music_settings.h"

namespace travik::features::settings {

namespace setting_key {
// These strings are the names in the saved file: after renaming one, the value stored under the
// old name is no longer found and the setting reads as its default. None contains a slash, so in
// INI format they all sit in the General section.
inline constexpr const char* deep_focus = "deepFocusDefault";
inline constexpr const char* tap_to_reveal = "travik_tap_to_reveal_enabled";
inline constexpr const char* sound_effects = "travik.audio.sfx.enabled";
inline constexpr const char* music_enabled = "travik.audio.music.enabled";
inline constexpr const char* music_scope = "travik.audio.music.scope";
inline constexpr const char* music_track = "travik.audio.music.track";
inline constexpr const char* music_volume = "travik.audio.music.volume";
inline constexpr const char* kg_teaching = "travik.experimental.kg_teaching";
inline constexpr const char* bidirectional_sync = "travik.sync.bidirectional.enabled";
inline constexpr const char* biometric = "travik_biometric_enabled";
inline constexpr const char* danger_zone_expanded = "settings.danger_zone_expanded";
inline constexpr const char* reduce_motion = "travik.accessibility.reduceMotion";
}  // namespace setting_key

// "true"/"false" (any case) or a stored boolean; a finite number from 0 to
// 1: none otherwise.
using system::strict_bool;
using system::strict_volume;

// Offers the stored settings to QML as properties over the file and holds no copies of the values:
// getters read through settings(), setters go through write(). The properties that can change
// share the one changed() signal, so a write to one makes QML bindings read the others again as
// well.
class StoredSwitches : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // The settings file; empty takes the services' file.
  Q_PROPERTY(QString file READ file WRITE set_file NOTIFY changed)
  Q_PROPERTY(bool deepFocusDefault READ deep_focus WRITE set_deep_focus_default NOTIFY changed)
  Q_PROPERTY(bool tapToReveal READ tap_to_reveal WRITE set_tap_to_reveal NOTIFY changed)
  Q_PROPERTY(bool soundEffects READ sound_effects WRITE set_sound_effects NOTIFY changed)
  Q_PROPERTY(bool musicEnabled READ music_enabled WRITE set_music_enabled NOTIFY changed)
  // "reviewsOnly" or "everywhere".
  Q_PROPERTY(QString musicScope READ music_scope WRITE set_music_scope NOTIFY changed)
  // One of musicTracks.
  Q_PROPERTY(QString musicTrack READ music_track WRITE set_music_track NOTIFY changed)
  Q_PROPERTY(QStringList musicTracks READ music_tracks CONSTANT)
  Q_PROPERTY(QStringList musicTrackNames READ music_track_names CONSTANT)
  Q_PROPERTY(double musicVolume READ music_volume WRITE set_music_volume NOTIFY changed)
  Q_PROPERTY(int musicVolumePercent READ music_volume_percent NOTIFY changed)
  Q_PROPERTY(bool kgTeaching READ kg_teaching WRITE set_kg_teaching NOTIFY changed)
  Q_PROPERTY(bool bidirectionalSync READ bidirectional_sync WRITE set_bidirectional_sync NOTIFY changed)
  Q_PROPERTY(bool biometricEnabled READ biometric WRITE set_biometric_enabled NOTIFY changed)
  Q_PROPERTY(bool dangerZoneExpanded READ danger_zone_expanded WRITE set_danger_zone_expanded NOTIFY changed)
  Q_PROPERTY(bool reduceMotion READ reduce_motion WRITE set_reduce_motion NOTIFY changed)

 public:
  static constexpr double kDefaultVolume = system::kDefaultMusicVolume;

  explicit StoredSwitches(QObject* parent = nullptr);

  QString file() const { return file_; }
  // A new path drops the open handle and signals; the same path does nothing.
  void set_file(const QString& file);

  // The second argument is what a missing or malformed entry reads as: a stored "yes" gives false
  // here, but true for sound_effects().
  bool deep_focus() const { return flag(setting_key::deep_focus, false); }
  bool tap_to_reveal() const { return flag(setting_key::tap_to_reveal, false); }
  bool sound_effects() const { return flag(setting_key::sound_effects, true); }
  bool music_enabled() const { return flag(setting_key::music_enabled, false); }
  // A stored name that is not in the known list reads as the list's first entry; music_track()
  // works the same way.
  QString music_scope() const;
  QString music_track() const;
  QStringList music_tracks() const;
  QStringList music_track_names() const;
  // Reading does not clamp: a stored 1.4 reads as kDefaultVolume, whereas set_music_volume(1.4)
  // stores 1.0.
  double music_volume() const;
  int music_volume_percent() const;
  bool kg_teaching() const { return flag(setting_key::kg_teaching, false); }
  bool bidirectional_sync() const { return flag(setting_key::bidirectional_sync, false); }
  bool biometric() const { return flag(setting_key::biometric, false); }
  bool danger_zone_expanded() const { return flag(setting_key::danger_zone_expanded, false); }
  bool reduce_motion() const { return flag(setting_key::reduce_motion, false); }

  // The inline setters do not compare with the old value, so setting the same one again still
  // syncs and signals.
  void set_deep_focus_default(bool on) { write(setting_key::deep_focus, on); }
  void set_tap_to_reveal(bool on) { write(setting_key::tap_to_reveal, on); }
  void set_sound_effects(bool on) { write(setting_key::sound_effects, on); }
  // The music setters are not inline because, after storing, they also update the running music
  // service.
  void set_music_enabled(bool on);
  // An unknown scope, like an unknown track below, is ignored without a write or a signal.
  void set_music_scope(const QString& scope);
  void set_music_track(const QString& track);
  void set_music_volume(double volume);
  void set_kg_teaching(bool on) { write(setting_key::kg_teaching, on); }
  void set_bidirectional_sync(bool on) { write(setting_key::bidirectional_sync, on); }
  void set_biometric_enabled(bool on) { write(setting_key::biometric, on); }
  void set_danger_zone_expanded(bool on) { write(setting_key::danger_zone_expanded, on); }
  void set_reduce_motion(bool on) { write(setting_key::reduce_motion, on); }

  // Re-reads the file (another screen may have written it).
  Q_INVOKABLE void reload();

 signals:
  // Does not say what changed. It also follows a new file, a reload() and newly adopted services
  // when no file was set.
  void changed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  // Const, yet it may open the file, which is why settings_ is mutable. The reference holds only
  // until set_file() or adopt_services() resets the handle, so do not keep it.
  QSettings& settings() const;
  bool flag(const char* key, bool fallback) const;
  // Stores and syncs before emitting, so a slot that reads the value back gets the new one.
  void write(const char* key, const QVariant& value);
  void apply_music() const;

  QString file_;
  // Null until the first read or write, and again after the file changes.
  mutable std::unique_ptr<QSettings> settings_;
};

}  // namespace travik::features::settings
