#include "shop_feedback.h"

#include "app/features/review/qt_review_feedback.h"
#include "app/features/review/settings_blob_store.h"
#include "app/features/review/sound_effect_service.h"
#include "app/ui/artwork/review_artwork.h"

namespace travik::features::shop {

namespace {

namespace rv = travik::features::review;

class ApplicationFeedback final : public ShopFeedback {
 public:
  explicit ApplicationFeedback(std::function<void(const QString&)> haptic)
      : haptic_(std::move(haptic)), player_(QString::fromLatin1(ui::kReviewArtFolder)), effects_(settings_, player_) {}

  void haptic(const QString& pattern) override {
    if (haptic_) haptic_(pattern);
  }
  void sound(const QString& effect) override {
    if (auto named = rv::sound_effect_named(effect)) effects_.play(*named);
  }

 private:
  std::function<void(const QString&)> haptic_;
  rv::SettingsBlobStore settings_;
  rv::QtEffectPlayer player_;
  rv::SoundEffectService effects_;
};

}  // namespace

std::unique_ptr<ShopFeedback> application_feedback(std::function<void(const QString&)> haptic) {
  return std::make_unique<ApplicationFeedback>(std::move(haptic));
}

}  // namespace travik::features::shop
