/*
 * Turns the card page's height reports into heightReported; when reported_height() yields no
 * value, nothing is emitted.
 */
#include "review/webview/card_host.h"

#include "review/logic/card_script.h"

namespace travik::review {

void CardHost::heightChanged(const QVariant& height) {
  if (const auto value = reported_height(height)) emit heightReported(*value);
}

void CardHost::linkTapped(const QVariant& url) {
  if (url.typeId() != QMetaType::QString) return;
  const QUrl link(url.toString());
  if (link.isValid()) emit linkReported(link);
}

}  // namespace travik::review
