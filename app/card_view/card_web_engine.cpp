#include "app/card_view/card_web_engine.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <unistd.h>

#include "app/card_view/webview/card_url_schemes.h"

namespace travik::card_view {

WebEngineSandbox prepare_card_web_engine() {
  const WebEngineSandbox sandbox = web_engine_sandbox_for(geteuid());
  // Read when the engine starts, after the application object exists.
  if (!sandbox.enabled) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  register_card_url_schemes();
  QtWebEngineQuick::initialize();
  return sandbox;
}

}  // namespace travik::card_view
