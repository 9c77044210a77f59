#include "review/webview/card_host.h"

#include "review/logic/card_script.h"

namespace travik::review {

void CardHost::heightChanged(const QVariant& height) {
  if (const auto value = reported_height(height)) emit heightReported(*value);
}

}  // namespace travik::review
