/*
 * Watches one window's wheel events, turns each into a ScrollSample and asks the detector for a
 * verdict. Eligibility is worked out from the item tree just when a gesture begins, by walking
 * from the deepest item under the pointer up to the root. A verdict steps the tab through the app
 * state.
 */
#include "app/shell/tabs/tab_swipe_filter.h"

#include <QQuickItem>
#include <QWheelEvent>

namespace travik::app {
namespace {

ScrollPhase phase_of(Qt::ScrollPhase phase) {
  switch (phase) {
    case Qt::ScrollBegin: return ScrollPhase::began;
    case Qt::ScrollUpdate: return ScrollPhase::changed;
    case Qt::ScrollEnd: return ScrollPhase::ended;
    case Qt::ScrollMomentum: return ScrollPhase::momentum;
    case Qt::NoScrollPhase: break;  // wheels, and touchpads on X11
  }
  return ScrollPhase::none;
}

// Children are tried last to first, since among equal z values Qt Quick paints later siblings on
// top. Hidden or disabled children are skipped with their whole subtree.
QQuickItem* deepest_item_at(QQuickItem* item, QPointF scene_position) {
  const auto children = item->childItems();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    QQuickItem* child = *it;
    if (!child->isVisible() || !child->isEnabled()) continue;
    if (!child->contains(child->mapFromScene(scene_position))) continue;
    return deepest_item_at(child, scene_position);
  }
  return item;
}

// Recognises Flickable-like items by their properties, without a cast. The extra 1 absorbs
// rounding: content 400.5 wide in a 400 wide item does not count as scrolling.
bool scrolls_sideways(const QQuickItem* item) {
  QVariant content_width = item->property("contentWidth");
  QVariant interactive = item->property("interactive");
  if (!content_width.isValid() || !interactive.isValid() || !interactive.toBool()) return false;
  return content_width.toDouble() > item->width() + 1;
}

}  // namespace

TabSwipeFilter::TabSwipeFilter(QQuickWindow* window, AppState* state, QObject* parent)
    : QObject(parent), window_(window), state_(state) {
  if (window_) window_->installEventFilter(this);
}

TabSwipeFilter::~TabSwipeFilter() {
  // window_ is a QPointer, so it is null here if the window was destroyed first.
  if (window_) window_->removeEventFilter(this);
}

bool TabSwipeFilter::is_eligible(QQuickWindow* window, QPointF position) {
  if (!window || !window->contentItem()) return false;
  for (QQuickItem* item = deepest_item_at(window->contentItem(), position); item; item = item->parentItem()) {
    if (QString(item->metaObject()->className()).contains("WebEngineView")) return false;
    if (scrolls_sideways(item)) return false;
  }
  return true;
}

bool TabSwipeFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || watched != window_) return false;
  // Swipes only count while the workspace of tabs is on screen.
  if (state_->is_loading() || !state_->error().isEmpty()) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  ScrollSample sample;
  sample.precise = !wheel->pixelDelta().isNull();
  sample.phase = phase_of(wheel->phase());
  sample.dx = wheel->pixelDelta().x();
  sample.dy = wheel->pixelDelta().y();
  sample.at = std::chrono::steady_clock::now();
  // Must come before handle(), which records the event's time and would make begins_gesture()
  // answer differently for a phaseless event.
  if (detector_.begins_gesture(sample)) sample.eligible = is_eligible(window_, wheel->position());
  if (auto direction = detector_.handle(sample)) state_->step_tab(*direction);
  return false;
}

}  // namespace travik::app
