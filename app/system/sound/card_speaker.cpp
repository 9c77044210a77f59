#include "app/system/sound/card_speaker.h"

#include <QTextToSpeech>

namespace travik::system {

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

}  // namespace travik::system
