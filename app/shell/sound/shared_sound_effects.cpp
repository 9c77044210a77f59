/*
 * Routes the sounds that MascotSounds is asked for by name to this object's effects. The
 * registered callback holds `this`, so the destructor replaces it with an empty one before
 * effects_ is destroyed.
 */
#include "app/shell/sound/shared_sound_effects.h"

#include "app/mascot/quick/mascot_sounds.h"

namespace travik::app {

SharedSoundEffects::SharedSoundEffects(const QString& settings_file, const QString& folder,
                                       std::function<void(const QString&)> log)
    : effects_(settings_file, folder, std::move(log)) {
  mascot::MascotSounds::set_player([this](const QString& name) { effects_.play_named(name); });
}

SharedSoundEffects::~SharedSoundEffects() { mascot::MascotSounds::set_player({}); }

}  // namespace travik::app
