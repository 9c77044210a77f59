#include "qt_review_feedback.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTextToSpeech>

namespace travik::features::review {

namespace {

constexpr SoundEffect kAllEffects[] = {SoundEffect::CardFlip,        SoundEffect::Correct,
                                       SoundEffect::Incorrect,       SoundEffect::StreakMilestone,
                                       SoundEffect::SessionComplete, SoundEffect::AchievementUnlock,
                                       SoundEffect::WelcomeChime,    SoundEffect::PurchaseConfirm};

// A machine without a sound output (a server, a test run) stays silent
// rather than have every player complain.
bool has_audio_output() { return !QMediaDevices::defaultAudioOutput().isNull(); }

}  // namespace

QtEffectPlayer::QtEffectPlayer(QString folder) : folder_(std::move(folder)) {}

QtEffectPlayer::~QtEffectPlayer() = default;

void QtEffectPlayer::play_from_start(SoundEffect effect) {
  if (!owner_) {
    owner_ = std::make_unique<QObject>();
    if (!has_audio_output()) return;
    for (const SoundEffect each : kAllEffects) {
      auto* player = new QSoundEffect(owner_.get());
      player->setSource(QUrl(folder_ + sound_effect_resource(each) + QStringLiteral(".wav")));
      players_.insert(static_cast<int>(each), player);
    }
  }
  QSoundEffect* player = players_.value(static_cast<int>(effect));
  if (!player || player->status() == QSoundEffect::Error) return;
  if (player->isPlaying()) player->stop();  // a sound still playing starts again from its beginning
  player->play();
}

QtReviewSounds::QtReviewSounds(QString folder, QUrl heartbeat, const travik::review::BlobStore& settings)
    : player_(std::move(folder)), effects_(settings, player_), heartbeat_url_(std::move(heartbeat)) {}

QtReviewSounds::~QtReviewSounds() = default;

void QtReviewSounds::start_heartbeat() {
  if (heartbeat_url_.isEmpty() || !has_audio_output()) return;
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
