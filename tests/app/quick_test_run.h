// A Qt Quick test program's run that fails when a QML view printed a
// warning; shared by every Qt Quick test program of the application.
#pragma once

#include <QObject>
#include <QtQuickTest>
#include <atomic>
#include <cstdio>

namespace travik::app::test {

namespace detail {

inline std::atomic<int> qml_warnings{0};
inline QtMessageHandler previous_message_handler = nullptr;

// Only what the views print counts, not the services' own log lines.
inline void count_qml_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) ++qml_warnings;
  if (previous_message_handler) previous_message_handler(type, context, message);
}

}  // namespace detail

// Runs the Qt Quick tests in `source_dir` with `setup` (whose slots the test
// framework calls); a warning from a QML view fails the run.
inline int run_quick_tests(int argc, char** argv, const char* name, const char* source_dir, QObject* setup) {
  detail::previous_message_handler = qInstallMessageHandler(detail::count_qml_warnings);
  int status = quick_test_main_with_setup(argc, argv, name, source_dir, setup);
  if (detail::qml_warnings > 0) {
    std::fprintf(stderr, "%d warning(s) from the QML views\n", detail::qml_warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace travik::app::test
