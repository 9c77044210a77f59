// The ambient music's four stored settings and its five tracks. A value
// that is missing or not of its kind reads as the default: off, reviews
// only, "air", a volume of 0.35.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace travik::system {

enum class MusicScope { ReviewsOnly, Everywhere };
enum class MusicTrack { Air, Healing, Twilight, Tranquility, EasyLemon };

namespace music_key {
inline constexpr const char* enabled = "travik.audio.music.enabled";
inline constexpr const char* scope = "travik.audio.music.scope";
inline constexpr const char* track = "travik.audio.music.track";
inline constexpr const char* volume = "travik.audio.music.volume";
}  // namespace music_key

inline constexpr double kDefaultMusicVolume = 0.35;

struct MusicSettings {
  bool enabled = false;
  MusicScope scope = MusicScope::ReviewsOnly;
  MusicTrack track = MusicTrack::Air;
  double volume = kDefaultMusicVolume;
};

// "true"/"false" (any case, or a stored boolean); none for anything else.
std::optional<bool> strict_bool(const QVariant& value);
// A number from 0 to 1; none for text, a number out of range or NaN.
std::optional<double> strict_volume(const QVariant& value);

// "reviewsOnly", "everywhere"; only exactly "everywhere" reads as everywhere.
QString music_scope_raw(MusicScope scope);
MusicScope music_scope_from(const QString& raw);
// "air", "healing", "twilight", "tranquility", "easyLemon", in picker order;
// any other text reads as none.
QStringList music_track_raw_values();
QStringList music_track_display_names();  // "Air", ..., "Easy Lemon"
QString music_track_raw(MusicTrack track);
std::optional<MusicTrack> music_track_from(const QString& raw);
// The track's sound file without its extension ("ambient_easylemon").
QString music_track_resource(MusicTrack track);

// Reads the four settings through `value` (the stored value of a key, or an
// invalid QVariant when none is stored).
template <typename Read>
MusicSettings read_music_settings(Read value) {
  MusicSettings s;
  s.enabled = strict_bool(value(music_key::enabled)).value_or(false);
  s.scope = music_scope_from(value(music_key::scope).toString());
  s.track = music_track_from(value(music_key::track).toString()).value_or(MusicTrack::Air);
  s.volume = strict_volume(value(music_key::volume)).value_or(kDefaultMusicVolume);
  return s;
}

}  // namespace travik::system
