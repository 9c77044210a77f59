/*
 * Prepares one QSoundEffect per effect and plays them by enum value. The first play triggers
 * load(), which checks the files and fills players_; play_from_start() then looks the effect up,
 * and one without a player stays silent.
 */
#include "app/system/sound/qt_effect_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace travik::system {

bool has_audio_output() { return !QMediaDevices::defaultAudioOutput().isNull(); }

QString local_path_of(const QString& url_or_path) {
  // QFile wants the ":/" form, so "qrc:/a.wav" becomes ":/a.wav".
  if (url_or_path.startsWith(QLatin1String("qrc:"))) return QLatin1Char(':') + url_or_path.mid(4);
  if (url_or_path.startsWith(QLatin1String("file:"))) return QUrl(url_or_path).toLocalFile();
  return url_or_path;
}

QtEffectPlayer::QtEffectPlayer(QString folder, std::function<void(const QString&)> log)
    : folder_(std::move(folder)), log_(std::move(log)) {}

QtEffectPlayer::~QtEffectPlayer() = default;

void QtEffectPlayer::load() {
  if (loaded_) return;
  // Never cleared, so files and sound output are examined once per object.
  loaded_ = true;
  owner_ = std::make_unique<QObject>();
  const bool audible = has_audio_output();
  for (const SoundEffect each : all_sound_effects()) {
    const QString file = sound_effect_resource(each) + QStringLiteral(".wav");
    if (!QFile::exists(local_path_of(folder_ + file))) {
      if (log_) log_(QStringLiteral("[SFX] Asset not found or failed to load: ") + file);
      continue;
    }
    // Placed after the file check, so missing files are logged even on a machine without sound
    // output.
    if (!audible) continue;
    auto* player = new QSoundEffect(owner_.get());
    const QString source = folder_ + file;
    player->setSource(source.startsWith(QLatin1String("qrc:")) ? QUrl(source) : QUrl::fromLocalFile(source));
    players_.insert(static_cast<int>(each), player);
  }
}

void QtEffectPlayer::play_from_start(SoundEffect effect) {
  load();
  QSoundEffect* player = players_.value(static_cast<int>(effect));
  // The pointer is null when load() made no player for this effect.
  if (!player || player->status() == QSoundEffect::Error) return;
  if (player->isPlaying()) player->stop();  // a sound still playing starts again from its beginning
  player->play();
}

}  // namespace travik::system
