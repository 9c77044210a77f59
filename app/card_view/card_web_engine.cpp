#include "app/card_view/card_web_engine.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "app/card_view/webview/card_url_schemes.h"

namespace travik::card_view {

void prepare_card_web_engine() {
  register_card_url_schemes();
  QtWebEngineQuick::initialize();
}

}  // namespace travik::card_view
