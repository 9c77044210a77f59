/*
 * Builds the web profile that card pages run in: storage first, then the two scheme handlers, then
 * the limits on what pages may do. The caller gets it fully set up, so a page made with it starts
 * under these rules.
 */
#include "review/webview/card_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "review/webview/card_page_scheme_handler.h"
#include "review/webview/card_url_schemes.h"
#include "review/webview/media_scheme_handler.h"

namespace travik::review {

QWebEngineProfile* make_card_profile(const QString& media_dir, QObject* parent) {
  auto* profile = new QWebEngineProfile(parent);  // no storage name: off the record
  // An off-the-record profile already works this way; stating it keeps cache and cookies off the
  // disk even if the profile were given a storage name.
  profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  // Installing a handler does not pass ownership to the profile, so each handler is made its child
  // and is deleted with it.
  profile->installUrlSchemeHandler(kCardPageScheme, new CardPageSchemeHandler(profile));
  profile->installUrlSchemeHandler(kMediaScheme, new MediaSchemeHandler(media_dir, profile));

  // These are the defaults for pages of this profile; a page's own settings can still override
  // them. JavaScript itself is not switched off here, only what scripts can reach.
  QWebEngineSettings* settings = profile->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  // The one attribute set to true, and it restricts as well: WebRTC then does not reveal local
  // network addresses.
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  return profile;
}

}  // namespace travik::review
