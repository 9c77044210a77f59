// Runs the mascot's Qt Quick tests (qml/tst_*.qml). Fails when a QML view
// prints a warning. With TRAVIK_SHOT_DIR set, the tests save their
// screenshots there (`shotDir` in QML).
#include <QQmlContext>
#include <QQmlEngine>

#include "tests/app/quick_test_run.h"

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("shotDir"),
                                              QString::fromLocal8Bit(qgetenv("TRAVIK_SHOT_DIR")));
  }
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "mascot", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "mascot_quick_main.moc"
