// Whether the web engine may run its sandbox. Chromium refuses to start the
// sandbox for root and quits at the first page ("Running as root without
// --no-sandbox is not supported"), so as root the web views run without it;
// every other user keeps it.
#pragma once

#include <QString>

namespace travik::card_view {

struct WebEngineSandbox {
  bool enabled = true;
  // The line for the application's log when the sandbox is off; empty when on.
  QString log_line;
};

WebEngineSandbox web_engine_sandbox_for(unsigned effective_uid);

}  // namespace travik::card_view
