// What the card views need from the process before the application object
// exists.
#pragma once

namespace travik::card_view {

// Declares the card page and media schemes to the web engine and prepares
// Qt WebEngine for Qt Quick. Call once, in main(), before the application
// object is created.
void prepare_card_web_engine();

}  // namespace travik::card_view
