// Qt Quick Test runner for the design system's components.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "app/ui/design_system.h"

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    travik::ui::register_design_system(*engine);
    // The loop videos as they lie in the source tree.
    engine->rootContext()->setContextProperty(QStringLiteral("loopVideoSourceDir"),
                                              QStringLiteral(TRAVIK_LOOP_VIDEO_DIR));
    engine->rootContext()->setContextProperty(QStringLiteral("uiFixtureDir"),
                                              QStringLiteral(TRAVIK_UI_FIXTURE_DIR));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(travik_ui, Setup)

#include "qml_test_main.moc"
