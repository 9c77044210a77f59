// The welcome after the first run, at most once per installation: whoever
// comes first (the starter deck's success or the end of the first run)
// marks it sent under "travik.notif.firstLoginWelcome.fired". Desktop
// notifications arrive with the system-integration feature; until then the
// welcome is only marked, and nothing is shown or played.
#pragma once

class QSettings;

namespace travik::app {

inline constexpr char kFirstLoginWelcomeFiredKey[] = "travik.notif.firstLoginWelcome.fired";

// True when this call sent the welcome (the first call ever), false after.
bool fire_first_login_welcome_if_needed(QSettings& settings);

}  // namespace travik::app
