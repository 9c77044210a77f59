/*
 * Reads and writes the settings through a QSettings handle that is opened on first use and dropped
 * when the file changes. Reads check the stored value each time and substitute a default; writes
 * store, sync and emit changed(). The music setters then call apply_music(), which reads the music
 * values back and hands them to the running service.
 */
#include "app/features/settings/stored_switches.h"

#include <algorithm>
#include <cmath>

#include "app/features/settings/settings_texts.h"

namespace travik::features::settings {

namespace {

// The first entry is also the default scope, so the order matters.
const QStringList kScopes{"reviewsOnly", "everywhere"};
const QStringList kTracks = system::music_track_raw_values();

}  // namespace

StoredSwitches::StoredSwitches(QObject* parent) : AsyncViewModel(parent) {}

void StoredSwitches::adopt_services(app::AppServices* services, app::AppServices*) {
  // A file given through set_file() outranks the services' file, so new services then change
  // nothing here.
  if (file_.isEmpty()) {
    settings_.reset();  // the services name the file
    emit changed();
  }
}

void StoredSwitches::set_file(const QString& file) {
  if (file_ == file) return;
  file_ = file;
  settings_.reset();
  emit changed();
}

QSettings& StoredSwitches::settings() const {
  // The path is worked out only when the handle is opened, so whatever changes the file must reset
  // settings_.
  if (!settings_) {
    const QString file = !file_.isEmpty() ? file_ : app::settings_file_of(services());
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
  }
  return *settings_;
}

void StoredSwitches::reload() {
  settings().sync();
  emit changed();
}

bool StoredSwitches::flag(const char* key, bool fallback) const {
  return strict_bool(settings().value(key)).value_or(fallback);
}

void StoredSwitches::write(const char* key, const QVariant& value) {
  settings().setValue(key, value);
  // Syncing at once puts the value in the file, where other handles can read it, before changed()
  // goes out.
  settings().sync();
  emit changed();
}

QString StoredSwitches::music_scope() const {
  const QString scope = settings().value(setting_key::music_scope).toString();
  return kScopes.contains(scope) ? scope : kScopes.first();
}

QString StoredSwitches::music_track() const {
  const QString track = settings().value(setting_key::music_track).toString();
  return kTracks.contains(track) ? track : kTracks.first();
}

QStringList StoredSwitches::music_tracks() const { return kTracks; }
QStringList StoredSwitches::music_track_names() const { return system::music_track_display_names(); }

double StoredSwitches::music_volume() const {
  return strict_volume(settings().value(setting_key::music_volume)).value_or(kDefaultVolume);
}

// Cut, not rounded: a volume of 0.29 shows 28.
int StoredSwitches::music_volume_percent() const { return truncated_percent(music_volume()); }

void StoredSwitches::set_music_enabled(bool on) {
  write(setting_key::music_enabled, on);
  apply_music();
}

void StoredSwitches::set_music_scope(const QString& scope) {
  if (!kScopes.contains(scope)) return;
  write(setting_key::music_scope, scope);
  apply_music();
}

void StoredSwitches::set_music_track(const QString& track) {
  if (!kTracks.contains(track)) return;
  write(setting_key::music_track, track);
  apply_music();
}

void StoredSwitches::set_music_volume(double volume) {
  // NaN would pass through clamp unchanged, so it is refused first; 1.4 is stored as 1.0.
  if (!std::isfinite(volume)) return;
  write(setting_key::music_volume, std::clamp(volume, 0.0, 1.0));
  apply_music();
}

// The running music follows at once.
void StoredSwitches::apply_music() const {
  app::BackgroundMusicService* music = services() ? services()->music() : nullptr;
  if (!music) return;
  // Scope, track and volume go in before the enabled flag, so music is switched on with the
  // current choices.
  music->set_scope(system::music_scope_from(music_scope()));
  music->set_track(system::music_track_from(music_track()).value_or(system::MusicTrack::Air));
  music->set_volume(music_volume());
  // Switching on starts nothing by itself: the next window or session does.
  music->set_enabled(music_enabled());
}

}  // namespace travik::features::settings
