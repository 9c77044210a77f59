// The review session's sounds through Qt Multimedia: the shared effects
// (app/system/sound) and the low-health heartbeat. The devices are opened
// only on first use, so a session that never plays never touches them.
#pragma once

#include <QObject>
#include <QUrl>
#include <memory>

#include "app/system/sound/card_speaker.h"
#include "app/system/sound/qt_effect_player.h"
#include "review/logic/blob_store.h"
#include "review_feedback.h"

class QSoundEffect;

namespace travik::features::review {

using QtCardSpeaker = system::QtCardSpeaker;

// The short effects (behind the user's switch) and the low-health heartbeat,
// which plays whatever the switch says.
class QtReviewSounds final : public ReviewSounds {
 public:
  // `folder`: where the effects' WAV files lie; `heartbeat`: the loop's sound
  // file (empty: silent). `settings` is borrowed and must outlive this. A
  // missing effect file is a line for `log`.
  QtReviewSounds(QString folder, QUrl heartbeat, const travik::review::BlobStore& settings,
                 std::function<void(const QString&)> log = {});
  // The effects on `player` instead of the WAV files.
  QtReviewSounds(std::unique_ptr<system::EffectPlayer> player, QUrl heartbeat,
                 const travik::review::BlobStore& settings);
  ~QtReviewSounds() override;

  void play(ReviewSound sound) override { effects_.play(sound); }
  void start_heartbeat() override;
  void stop_heartbeat() override;

 private:
  std::unique_ptr<system::EffectPlayer> player_;
  system::SoundEffectService effects_;
  QUrl heartbeat_url_;
  std::unique_ptr<QSoundEffect> heartbeat_;
};

}  // namespace travik::features::review
