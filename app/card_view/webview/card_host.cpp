/*
 * Checks the untyped values the page sends and re-emits usable ones as typed signals; the rest are
 * dropped silently.
 */
#include "app/card_view/webview/card_host.h"

#include "app/card_view/logic/card_script.h"

namespace travik::card_view {

void CardHost::heightChanged(const QVariant& height) {
  if (const auto value = reported_height(height)) emit heightReported(*value);
}

void CardHost::painted(const QVariant& generation) {
  if (const auto value = reported_generation(generation)) emit paintReported(*value);
}

void CardHost::linkTapped(const QVariant& url) {
  if (url.typeId() != QMetaType::QString) return;
  const QUrl link(url.toString());
  // An empty string gives an invalid QUrl, so it stops here.
  if (link.isValid()) emit linkReported(link);
}

}  // namespace travik::card_view
