#include "app/card_view/webview/card_url_schemes.h"

#include <QWebEngineUrlScheme>

namespace travik::card_view {

QUrl card_template_url() { return QUrl(QStringLiteral("travik-card://card/card-template.html")); }

void register_card_url_schemes() {
  // The page scheme has a host, so the page has a real origin and its
  // Content-Security-Policy can name 'self'. Neither scheme is local: pages
  // of these schemes get no access to file: URLs.
  QWebEngineUrlScheme page(kCardPageScheme);
  page.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  page.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  page.setFlags(QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(page);

  QWebEngineUrlScheme media(kMediaScheme);
  media.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  media.setFlags(QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(media);
}

}  // namespace travik::card_view
