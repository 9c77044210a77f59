/*
 * Builds the web profile for card pages: the shared preparation first, then the engine settings
 * that pages of this profile start from.
 */
#include "app/card_view/webview/card_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace travik::card_view {

QWebEngineProfile* make_card_profile(const QString& media_dir, QObject* parent) {
  auto* profile = new QWebEngineProfile(parent);  // no storage name: off the record
  prepare_card_profile(*profile, media_dir);

  QWebEngineSettings* settings = profile->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  // A failed load then shows no built-in error page; CardPage logs the failure.
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  // Otherwise a file or link dropped on the card could start a navigation away from it.
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  // True is the restrictive value here, unlike in the lines above: WebRTC then uses only public
  // network interfaces and does not reveal local addresses.
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  return profile;
}

}  // namespace travik::card_view
