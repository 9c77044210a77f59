// Runs CardWebView's Qt Quick tests in a real, offscreen web engine. Fails
// when a QML view prints a warning.
#include <QQmlEngine>

#include "app/card_view/card_web_engine.h"
#include "tests/app/quick_test_run.h"

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  // The module's files live under the resource import path.
  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

}  // namespace

int main(int argc, char** argv) {
  travik::card_view::prepare_card_web_engine();
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "card_view", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "card_view_quick_main.moc"
