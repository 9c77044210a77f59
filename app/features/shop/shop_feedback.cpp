#include "shop_feedback.h"

#include "app/features/review/settings_blob_store.h"
#include "app/system/sound/qt_effect_player.h"
#include "app/system/sound/sound_effect_service.h"
#include "app/ui/artwork/review_artwork.h"

namespace travik::features::shop {

namespace {

namespace rv = travik::features::review;
namespace sound = travik::system;

class ApplicationFeedback final : public ShopFeedback {
 public:
  ApplicationFeedback(const QString& settings_file, std::function<void(const QString&)> haptic)
      : haptic_(std::move(haptic)), settings_(settings_file), player_(QString::fromLatin1(ui::kReviewArtFolder)), effects_([this](const QString& key) { return settings_.read(key); }, player_) {}

  void haptic(const QString& pattern) override {
    if (haptic_) haptic_(pattern);
  }
  void sound(const QString& effect) override {
    effects_.play_named(effect);
  }

 private:
  std::function<void(const QString&)> haptic_;
  rv::SettingsBlobStore settings_;
  sound::QtEffectPlayer player_;
  sound::SoundEffectService effects_;
};

}  // namespace

std::unique_ptr<ShopFeedback> application_feedback(const QString& settings_file,
                                                  std::function<void(const QString&)> haptic) {
  return std::make_unique<ApplicationFeedback>(settings_file, std::move(haptic));
}

}  // namespace travik::features::shop
