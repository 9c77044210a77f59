#include "app/shell/sound/shared_sound_effects.h"

#include "app/mascot/quick/mascot_sounds.h"

namespace travik::app {

SharedSoundEffects::SharedSoundEffects(const QString& settings_file, const QString& folder)
    : settings_(settings_file, QSettings::IniFormat),
      player_(folder),
      service_(
          [this](const QString& key) -> std::optional<QByteArray> {
            settings_.sync();  // the settings screen writes through its own handle
            const QVariant value = settings_.value(key);
            if (!value.isValid()) return std::nullopt;
            return value.toString().toUtf8();
          },
          player_) {
  mascot::MascotSounds::set_player([this](const QString& name) { service_.play_named(name); });
}

SharedSoundEffects::~SharedSoundEffects() { mascot::MascotSounds::set_player({}); }

}  // namespace travik::app
