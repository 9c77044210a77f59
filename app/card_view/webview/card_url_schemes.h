#pragma once

#include <QUrl>

namespace travik::card_view {

// The two private schemes of card views: "travik-card://card/<file>" serves
// the card page and its scripts from the application's resources, and
// "travik-media:///<file>" the card's media files.
inline constexpr const char kCardPageScheme[] = "travik-card";
inline constexpr const char kMediaScheme[] = "travik-media";

// The card page's address.
QUrl card_template_url();

// Declares both schemes to the web engine. Must run before the application
// object is created, once per process.
void register_card_url_schemes();

}  // namespace travik::card_view
