#include "qt_review_feedback.h"

#include <QSoundEffect>
#include <QTextToSpeech>

namespace travik::features::review {

QtReviewSounds::QtReviewSounds(QUrl heartbeat) : heartbeat_url_(std::move(heartbeat)) {}

QtReviewSounds::~QtReviewSounds() = default;

void QtReviewSounds::start_heartbeat() {
  if (heartbeat_url_.isEmpty()) return;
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

QtCardSpeaker::QtCardSpeaker() = default;

QtCardSpeaker::~QtCardSpeaker() = default;

void QtCardSpeaker::speak(const QString& text) {
  const QString words = text.trimmed();
  stop();
  if (words.isEmpty()) return;
  if (!speech_) speech_ = std::make_unique<QTextToSpeech>();
  speech_->say(words);
}

void QtCardSpeaker::stop() {
  if (speech_) speech_->stop();
}

bool QtCardSpeaker::is_speaking() const { return speech_ && speech_->state() == QTextToSpeech::Speaking; }

}  // namespace travik::features::review
