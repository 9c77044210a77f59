// One Qt application object for the tests of a program that need an event
// loop, timers or settings.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace travik::app::test {

inline void ensure_qt_application() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "travik_app_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

inline void process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

}  // namespace travik::app::test
