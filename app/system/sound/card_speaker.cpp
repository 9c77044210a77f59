#include "app/system/sound/card_speaker.h"

#include <QTextToSpeech>

namespace travik::system {
namespace {

// An engine's own error text is shown cut to this many characters.
constexpr qsizetype kShownErrorLimit = 160;

}  // namespace

QtCardSpeaker::QtCardSpeaker() = default;

QtCardSpeaker::~QtCardSpeaker() = default;

bool QtCardSpeaker::open() {
  if (speech_) return true;
  if (QTextToSpeech::availableEngines().isEmpty()) return false;
  speech_ = std::make_unique<QTextToSpeech>();
  return true;
}

void QtCardSpeaker::speak(const QString& text) {
  const QString words = text.trimmed();
  stop();
  if (words.isEmpty() || !open()) return;
  speech_->say(words);
}

void QtCardSpeaker::stop() {
  if (speech_) speech_->stop();
}

bool QtCardSpeaker::is_speaking() const { return speech_ && speech_->state() == QTextToSpeech::Speaking; }

QString QtCardSpeaker::unavailable_reason() {
  if (!open()) return speech_text::no_engine;
  if (speech_->availableVoices().isEmpty()) return speech_text::no_voice;
  if (speech_->state() == QTextToSpeech::Error) {
    return QString(speech_text::engine_failed).arg(speech_->errorString().left(kShownErrorLimit));
  }
  return {};
}

}  // namespace travik::system
