/*
 * Connects the effect service to its player and to a lookup that reads the settings file afresh
 * for every key.
 */
#include "app/shell/sound/switched_sound_effects.h"

namespace travik::app {

SwitchedSoundEffects::SwitchedSoundEffects(const QString& settings_file, const QString& folder,
                                           std::function<void(const QString&)> log)
    : settings_(settings_file, QSettings::IniFormat),
      player_(folder, std::move(log)),
      service_(
          [this](const QString& key) -> std::optional<QByteArray> {
            settings_.sync();  // the settings screen writes through its own handle
            const QVariant value = settings_.value(key);
            // A key that was never stored is reported as absent, distinct from a stored empty
            // value.
            if (!value.isValid()) return std::nullopt;
            return value.toString().toUtf8();
          },
          player_) {}

}  // namespace travik::app
