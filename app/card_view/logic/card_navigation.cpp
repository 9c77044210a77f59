/*
 * Sorts a navigation into load, open outside or refuse from its URL and flags alone, keeping no
 * state; the caller remembers whether the template was used.
 */
#include "app/card_view/logic/card_navigation.h"

namespace travik::card_view {

namespace {
bool opens_outside(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}
}  // namespace

CardNavigation decide_card_navigation(const CardNavigationRequest& request, const QUrl& template_url,
                                      bool template_loaded) {
  if (!template_loaded && request.is_main_frame && !request.is_link_click && request.url == template_url) {
    return CardNavigation::LoadTemplate;
  }
  // The frame is not checked here, so a clicked https link in a subframe also qualifies, while the
  // same address without a click falls through to Refuse.
  if (request.is_link_click && request.url.isValid() && opens_outside(request.url)) {
    return CardNavigation::OpenOutside;
  }
  return CardNavigation::Refuse;
}

QString blocked_link_line(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return QStringLiteral("[CardWebView] blocked link with disallowed scheme: ") +
         (scheme.isEmpty() ? QStringLiteral("<nil>") : scheme);
}

}  // namespace travik::card_view
