// The review session's sounds through Qt Multimedia and its speech through
// Qt TextToSpeech. Both devices are opened only on first use, so a session
// that never speaks or plays never touches them.
#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <memory>

#include "review_feedback.h"

class QSoundEffect;
class QTextToSpeech;

namespace travik::features::review {

// Plays "<folder><resource name>.wav" for each effect. The players are made
// on the first play, all at once, so the later effects start without delay.
class QtEffectPlayer final : public EffectPlayer {
 public:
  explicit QtEffectPlayer(QString folder);
  ~QtEffectPlayer() override;
  void play_from_start(SoundEffect effect) override;

 private:
  QString folder_;
  QHash<int, QSoundEffect*> players_;
  std::unique_ptr<QObject> owner_;  // parent of the players
};

// The short effects (behind the user's switch) and the low-health heartbeat,
// which plays whatever the switch says.
class QtReviewSounds final : public ReviewSounds {
 public:
  // `folder`: where the effects' WAV files lie; `heartbeat`: the loop's sound
  // file (empty: silent). `settings` is borrowed and must outlive this.
  QtReviewSounds(QString folder, QUrl heartbeat, const travik::review::BlobStore& settings);
  ~QtReviewSounds() override;

  void play(ReviewSound sound) override { effects_.play(sound); }
  void start_heartbeat() override;
  void stop_heartbeat() override;

 private:
  QtEffectPlayer player_;
  SoundEffectService effects_;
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
