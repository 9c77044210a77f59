/*
 * Routes the short effects to a player, either handed in or built over a folder of files, and
 * loops the heartbeat on a separate QSoundEffect created at the first start.
 */
#include "qt_review_feedback.h"

#include <QSoundEffect>

namespace travik::features::review {

QtReviewSounds::QtReviewSounds(QString folder, QUrl heartbeat, const travik::review::BlobStore& settings,
                               std::function<void(const QString&)> log)
    : QtReviewSounds(std::make_unique<system::QtEffectPlayer>(std::move(folder), std::move(log)), std::move(heartbeat),
                     settings) {}

// effects_ is built from *player_, so player_ must stay declared before it in the class.
QtReviewSounds::QtReviewSounds(std::unique_ptr<system::EffectPlayer> player, QUrl heartbeat,
                               const travik::review::BlobStore& settings)
    : player_(std::move(player)),
      effects_([&settings](const QString& key) { return settings.read(key); }, *player_),
      heartbeat_url_(std::move(heartbeat)) {}

// Defined here because the header only forward-declares QSoundEffect, and unique_ptr needs the
// complete type to delete it.
QtReviewSounds::~QtReviewSounds() = default;

void QtReviewSounds::start_heartbeat() {
  if (heartbeat_url_.isEmpty() || !system::has_audio_output()) return;
  if (!heartbeat_) {
    heartbeat_ = std::make_unique<QSoundEffect>();
    heartbeat_->setSource(heartbeat_url_);
    heartbeat_->setLoopCount(QSoundEffect::Infinite);
  }
  if (!heartbeat_->isPlaying()) heartbeat_->play();
}

void QtReviewSounds::stop_heartbeat() {
  if (heartbeat_) heartbeat_->stop();
}

}  // namespace travik::features::review
