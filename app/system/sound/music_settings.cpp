/*
 * Turns stored setting values into typed ones and back, answering none for a bad switch, volume or
 * track so that the caller picks the default. One table holds each track's stored text, resource
 * and display name, and the track functions search or walk it.
 */
#include "app/system/sound/music_settings.h"

#include <array>
#include <cmath>

namespace travik::system {
namespace {

struct TrackNames {
  MusicTrack track;
  const char* raw;
  const char* resource;
  const char* display;
};

// Row order is the order of both lists built from it, so one index means the same track in each.
// The size must match the rows: a larger one would leave a last row of null pointers.
constexpr std::array<TrackNames, 5> kTracks{{
    {MusicTrack::Air, "air", "ambient_air", "Air"},
    {MusicTrack::Healing, "healing", "ambient_healing", "Healing"},
    {MusicTrack::Twilight, "twilight", "ambient_twilight", "Twilight"},
    {MusicTrack::Tranquility, "tranquility", "ambient_tranquility", "Tranquility"},
    {MusicTrack::EasyLemon, "easyLemon", "ambient_easylemon", "Easy Lemon"},
}};

const TrackNames& names_of(MusicTrack track) {
  for (const auto& t : kTracks) {
    if (t.track == track) return t;
  }
  return kTracks.front();
}

}  // namespace

std::optional<bool> strict_bool(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  // Anything but a boolean is compared as text: " TRUE " gives true, while "1" and an invalid
  // QVariant give none.
  const QString text = value.toString().trimmed().toLower();
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<double> strict_volume(const QVariant& value) {
  bool ok = false;
  const double volume = value.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(volume) || volume < 0 || volume > 1) return std::nullopt;
  return volume;
}

QString music_scope_raw(MusicScope scope) {
  return scope == MusicScope::Everywhere ? QStringLiteral("everywhere") : QStringLiteral("reviewsOnly");
}

MusicScope music_scope_from(const QString& raw) {
  return raw == QLatin1String("everywhere") ? MusicScope::Everywhere : MusicScope::ReviewsOnly;
}

QStringList music_track_raw_values() {
  QStringList raw;
  for (const auto& t : kTracks) raw << QString::fromLatin1(t.raw);
  return raw;
}

QStringList music_track_display_names() {
  QStringList names;
  for (const auto& t : kTracks) names << QString::fromLatin1(t.display);
  return names;
}

QString music_track_raw(MusicTrack track) { return QString::fromLatin1(names_of(track).raw); }

std::optional<MusicTrack> music_track_from(const QString& raw) {
  // The match is exact, case included: "easyLemon" is found, "easylemon" is not.
  for (const auto& t : kTracks) {
    if (raw == QLatin1String(t.raw)) return t.track;
  }
  return std::nullopt;
}

QString music_track_resource(MusicTrack track) { return QString::fromLatin1(names_of(track).resource); }

}  // namespace travik::system
