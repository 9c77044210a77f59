// What the learner feels and hears after a shop action: a haptic pattern
// ("alignment", "levelChange", "generic") and a sound effect ("incorrect",
// "purchaseConfirm", "achievementUnlock"). Tests record them.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace travik::features::shop {

class ShopFeedback {
 public:
  virtual ~ShopFeedback() = default;
  virtual void haptic(const QString& pattern) = 0;
  virtual void sound(const QString& effect) = 0;
};

// Sounds through the application's sound-effect service (behind the
// learner's switch in `settings_file`; a missing sound file is a line for
// `log`); haptics handed to `haptic`, which forwards them to the design
// system's performer.
std::unique_ptr<ShopFeedback> application_feedback(const QString& settings_file,
                                                   std::function<void(const QString&)> haptic,
                                                   std::function<void(const QString&)> log = {});

}  // namespace travik::features::shop
