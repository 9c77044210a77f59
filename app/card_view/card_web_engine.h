// What the card views need from the process before the application object
// exists.
#pragma once

#include "app/card_view/logic/web_engine_sandbox.h"

namespace travik::card_view {

// Declares the card page and media schemes to the web engine, turns the
// engine's sandbox off when the process runs as root, and prepares Qt
// WebEngine for Qt Quick. Call once, in main(), before the application
// object is created; log the returned sandbox's line once the log exists.
WebEngineSandbox prepare_card_web_engine();

}  // namespace travik::card_view
