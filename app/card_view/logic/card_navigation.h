#pragma once

#include <QString>
#include <QUrl>

namespace travik::card_view {

// What the card view does with a navigation its page asks for. The card
// page is loaded once; after that nothing may replace it: a clicked web or
// mail link opens outside the application, everything else is refused.
enum class CardNavigation {
  LoadTemplate,  // the card page itself, before it has loaded
  OpenOutside,   // a clicked http, https or mailto link
  Refuse,
};

struct CardNavigationRequest {
  QUrl url;
  bool is_link_click = false;
  bool is_main_frame = true;
};

// `template_url` is the card page's own address; `template_loaded` whether it
// has finished loading once.
CardNavigation decide_card_navigation(const CardNavigationRequest& request, const QUrl& template_url,
                                      bool template_loaded);

// The diagnostic line for a refused link: its scheme, or "<nil>" without one.
QString blocked_link_line(const QUrl& url);

}  // namespace travik::card_view
