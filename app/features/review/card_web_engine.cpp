/*
 * Registers the card URL schemes, then initialises Qt WebEngine, which needs that order.
 */
#include "card_web_engine.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "review/webview/card_url_schemes.h"

namespace travik::review {

void prepare_card_web_engine() {
  register_card_url_schemes();
  QtWebEngineQuick::initialize();
}

}  // namespace travik::review
