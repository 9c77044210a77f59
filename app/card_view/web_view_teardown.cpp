#include "app/card_view/web_view_teardown.h"

#include <QQmlComponent>

namespace travik::card_view {

WebViewTeardown::WebViewTeardown(QObject* parent) : QObject(parent) {}

void WebViewTeardown::set_view(QQuickItem* view) {
  if (view == view_) return;
  view_ = view;
  emit viewChanged();
}

void WebViewTeardown::classBegin() {
  // Component.onDestruction of this object: emitted while the context (shared
  // with the view) is still whole, before the view could outlive it.
  // (Its class is not public, hence the connection by name.)
  if (QObject* attached = qmlAttachedPropertiesObject<QQmlComponent>(this, true))
    connect(attached, SIGNAL(destruction()), this, SLOT(end_view()));
}

void WebViewTeardown::end_view() { delete view_.data(); }

}  // namespace travik::card_view
