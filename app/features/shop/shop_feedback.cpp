/*
 * Gives shop actions their haptic and sound. Haptics go to a callback supplied by the creator,
 * while sounds are played by an effects object owned here and built from the settings file, the
 * artwork folder and the log callback.
 */
#include "shop_feedback.h"

#include "app/shell/sound/switched_sound_effects.h"
#include "app/ui/artwork/review_artwork.h"

namespace travik::features::shop {

namespace {

class ApplicationFeedback final : public ShopFeedback {
 public:
  ApplicationFeedback(const QString& settings_file, std::function<void(const QString&)> haptic,
                      std::function<void(const QString&)> log)
      : haptic_(std::move(haptic)),
        effects_(settings_file, QString::fromLatin1(ui::kReviewArtFolder), std::move(log)) {}

  void haptic(const QString& pattern) override {
    // An empty std::function would throw when called, so a missing haptic callback makes this a
    // no-op.
    if (haptic_) haptic_(pattern);
  }
  void sound(const QString& effect) override { effects_.play_named(effect); }

 private:
  std::function<void(const QString&)> haptic_;
  app::SwitchedSoundEffects effects_;
};

}  // namespace

std::unique_ptr<ShopFeedback> application_feedback(const QString& settings_file,
                                                   std::function<void(const QString&)> haptic,
                                                   std::function<void(const QString&)> log) {
  return std::make_unique<ApplicationFeedback>(settings_file, std::move(haptic), std::move(log));
}

}  // namespace travik::features::shop
