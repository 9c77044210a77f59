#pragma once

#include <QString>

#include "app/card_view/webview/card_page_scheme_handler.h"
#include "app/card_view/webview/card_url_schemes.h"
#include "app/card_view/webview/media_scheme_handler.h"

class QObject;
class QWebEngineProfile;

namespace travik::card_view {

// Prepares an off-the-record web profile for card pages: memory cache only,
// no persistent cookies, and both card schemes installed with handlers the
// profile owns. Works for the widget profile and for the Qt Quick one
// (QQuickWebEngineProfile), whose views must also turn off window opening,
// clipboard, plugins and file access in their own settings.
template <class Profile>
void prepare_card_profile(Profile& profile, const QString& media_dir) {
  profile.setHttpCacheType(Profile::MemoryHttpCache);
  profile.setPersistentCookiesPolicy(Profile::NoPersistentCookies);
  profile.installUrlSchemeHandler(kCardPageScheme, new CardPageSchemeHandler(&profile));
  profile.installUrlSchemeHandler(kMediaScheme, new MediaSchemeHandler(media_dir, &profile));
}

// A prepared profile for CardPage, with its settings locked down: no
// windows, clipboard, plugins, local storage or file access for scripts.
// Owned by `parent`.
QWebEngineProfile* make_card_profile(const QString& media_dir, QObject* parent);

}  // namespace travik::card_view
