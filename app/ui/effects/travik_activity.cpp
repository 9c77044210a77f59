#include "app/ui/effects/travik_activity.h"

#include <QCoreApplication>
#include <QEvent>

namespace travik::ui {
namespace {

bool is_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::HoverMove:
    case QEvent::TabletMove: return true;
    default: return false;
  }
}

}  // namespace

TravikActivity::TravikActivity(QObject* parent) : QObject(parent) {
  idle_.setSingleShot(true);
  idle_.setInterval(kDefaultIdleAfterMs);
  connect(&idle_, &QTimer::timeout, this, [this] { set_active(false); });
  idle_.start();
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

TravikActivity::~TravikActivity() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

void TravikActivity::set_idle_after_ms(int milliseconds) {
  if (milliseconds == idle_.interval()) return;
  idle_.setInterval(milliseconds);
  if (active_) idle_.start();
  emit idleAfterMsChanged();
}

void TravikActivity::noteActivity() {
  idle_.start();
  set_active(true);
}

bool TravikActivity::eventFilter(QObject*, QEvent* event) {
  // Only input from the platform counts: Qt Quick sends itself synthetic
  // hover moves after every frame that moves items, which would otherwise
  // keep the animations that caused the frame going for ever.
  if (event->spontaneous() && is_input(event->type())) noteActivity();
  return false;
}

void TravikActivity::set_active(bool active) {
  if (active == active_) return;
  active_ = active;
  emit userActiveChanged();
}

}  // namespace travik::ui
