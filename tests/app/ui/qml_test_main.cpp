// Qt Quick Test runner for the design system's components.
#include <QQmlEngine>
#include <QtQuickTest>

#include "app/ui/design_system.h"

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) { travik::ui::register_design_system(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(travik_ui, Setup)

#include "qml_test_main.moc"
