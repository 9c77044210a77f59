/*
 * Maps the effective user id to a sandbox choice: 0 disables it with a log line, others get the
 * enabled default.
 */
#include "app/card_view/logic/web_engine_sandbox.h"

namespace travik::card_view {

WebEngineSandbox web_engine_sandbox_for(unsigned effective_uid) {
  if (effective_uid != 0) return {};
  return {false, QStringLiteral("Running as root: web views run without the web engine's sandbox, "
                                "which does not support root")};
}

}  // namespace travik::card_view
