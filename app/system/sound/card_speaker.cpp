/*
 * Opens a QTextToSpeech engine on demand and puts its failures into the learner's words. speak()
 * and unavailable_reason() go through open(), which creates the engine at most once; stop() and
 * is_speaking() only consult one that exists. An error the engine reports later is kept in
 * failure_ and passed to the listener.
 */
#include "app/system/sound/card_speaker.h"

#include <QTextToSpeech>

namespace travik::system {
QString speech_failure_text(int reason) {
  switch (static_cast<QTextToSpeech::ErrorReason>(reason)) {
    case QTextToSpeech::ErrorReason::NoError: return {};
    case QTextToSpeech::ErrorReason::Playback: return speech_text::no_sound_output;
    case QTextToSpeech::ErrorReason::Input: return speech_text::unreadable_text;
    default: return speech_text::engine_failed;
  }
}

QtCardSpeaker::QtCardSpeaker() = default;

// Defined here because unique_ptr needs the complete QTextToSpeech to delete it, and the header
// only declares it.
QtCardSpeaker::~QtCardSpeaker() = default;

bool QtCardSpeaker::open() {
  if (speech_) return true;
  if (QTextToSpeech::availableEngines().isEmpty()) return false;
  speech_ = std::make_unique<QTextToSpeech>();
  // A failure is known only once the engine tries: said when it comes.
  QObject::connect(speech_.get(), &QTextToSpeech::errorOccurred, speech_.get(),
                   [this](QTextToSpeech::ErrorReason reason, const QString&) {
                     failure_ = speech_failure_text(static_cast<int>(reason));
                     report_failure(failure_);
                   });
  return true;
}

void QtCardSpeaker::speak(const QString& text) {
  const QString words = text.trimmed();
  // Comes before the blank check, so blank text still silences the current reading.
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
  // failure_ is never cleared, so it counts only while the engine is in its Error state.
  if (speech_->state() != QTextToSpeech::Error) return {};
  if (!failure_.isEmpty()) return failure_;
  return speech_failure_text(static_cast<int>(speech_->errorReason()));
}

}  // namespace travik::system
