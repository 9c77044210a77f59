// Feeds the window's wheel events to the swipe detector and steps the tab
// on a recognised swipe. It never consumes an event.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "app/shell/app_state.h"
#include "app/shell/tabs/tab_swipe_detector.h"

namespace travik::app {

class TabSwipeFilter : public QObject {
  Q_OBJECT

 public:
  TabSwipeFilter(QQuickWindow* window, AppState* state, QObject* parent = nullptr);
  ~TabSwipeFilter() override;

  // Gestures starting over content that scrolls sideways itself (or over a
  // web view) may not switch tabs.
  static bool is_eligible(QQuickWindow* window, QPointF position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> window_;
  AppState* state_;
  TabSwipeDetector detector_;
};

}  // namespace travik::app
