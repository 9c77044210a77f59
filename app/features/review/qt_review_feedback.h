// The review session's sounds through Qt Multimedia and its speech through
// Qt TextToSpeech. Both devices are opened only on first use, so a session
// that never speaks or plays never touches them.
#pragma once

#include <QObject>
#include <QUrl>
#include <memory>

#include "review_feedback.h"

class QSoundEffect;
class QTextToSpeech;

namespace travik::features::review {

// Plays the low-health heartbeat in a loop. The short effects have no sound
// files of their own yet and stay silent.
class QtReviewSounds final : public ReviewSounds {
 public:
  // `heartbeat`: the loop's sound file (a WAV resource); empty: silent.
  explicit QtReviewSounds(QUrl heartbeat);
  ~QtReviewSounds() override;

  void play(ReviewSound) override {}
  void start_heartbeat() override;
  void stop_heartbeat() override;

 private:
  QUrl heartbeat_url_;
  std::unique_ptr<QSoundEffect> heartbeat_;
};

// Speaks card text with the system's default voice.
class QtCardSpeaker final : public CardSpeaker {
 public:
  QtCardSpeaker();
  ~QtCardSpeaker() override;

  void speak(const QString& text) override;
  void stop() override;
  bool is_speaking() const override;

 private:
  std::unique_ptr<QTextToSpeech> speech_;
};

}  // namespace travik::features::review
