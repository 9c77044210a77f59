// Runs CardWebView's Qt Quick tests in a real, offscreen web engine. Fails
// when a QML view prints a warning.
#include <QQmlEngine>
#include <QtQuickTest>
#include <atomic>
#include <cstdio>

#include "app/card_view/card_web_engine.h"

namespace {

std::atomic<int> qml_warnings{0};
QtMessageHandler previous_handler = nullptr;

void count_qml_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) ++qml_warnings;
  if (previous_handler) previous_handler(type, context, message);
}

class Setup : public QObject {
  Q_OBJECT

 public slots:
  // The module's files live under the resource import path.
  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

}  // namespace

int main(int argc, char** argv) {
  travik::card_view::prepare_card_web_engine();
  previous_handler = qInstallMessageHandler(count_qml_warnings);
  Setup setup;
  const int status = quick_test_main_with_setup(argc, argv, "card_view", QUICK_TEST_SOURCE_DIR, &setup);
  if (qml_warnings > 0) {
    std::fprintf(stderr, "%d warning(s) from the QML views\n", qml_warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

#include "card_view_quick_main.moc"
