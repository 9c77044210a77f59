// Qt Quick Test runner for the design system's components.
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "tests/app/ui/views_clock.h"

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    // Before any control is loaded, as in the application.
    travik::ui::use_dark_controls();
    travik::ui::register_design_system(*engine);
    if (!clock_) clock_ = std::make_unique<travik::ui::test::ViewsClock>(travik::app::AppClock::system());
    clock_->give(*engine);
    // The loop videos as they lie in the source tree.
    engine->rootContext()->setContextProperty(QStringLiteral("loopVideoSourceDir"),
                                              QStringLiteral(TRAVIK_LOOP_VIDEO_DIR));
    engine->rootContext()->setContextProperty(QStringLiteral("galleryShotPath"),
                                              QString::fromLocal8Bit(qgetenv("TRAVIK_GALLERY_SHOT")));
    engine->rootContext()->setContextProperty(QStringLiteral("componentShotDir"),
                                              QString::fromLocal8Bit(qgetenv("TRAVIK_COMPONENT_SHOTS")));
    engine->rootContext()->setContextProperty(QStringLiteral("uiFixtureDir"), QStringLiteral(TRAVIK_UI_FIXTURE_DIR));
    // The save dialog's folders: "docs" holding a deck file and a folder,
    // an empty folder beside it, and "many".
    QDir().mkpath(scratch_.filePath("docs/Lang"));
    QDir().mkpath(scratch_.filePath("empty"));
    QFile deck(scratch_.filePath("docs/old.travik"));
    if (deck.open(QIODevice::WriteOnly)) deck.write("an older deck");
    // "many": more decks than the dialog's list shows at once, after two folders.
    QDir().mkpath(scratch_.filePath("many/Archive"));
    QDir().mkpath(scratch_.filePath("many/Backups"));
    for (int i = 0; i < 40; ++i) {
      QFile file(scratch_.filePath(QStringLiteral("many/deck-%1.travik").arg(i, 2, 10, QLatin1Char('0'))));
      if (file.open(QIODevice::WriteOnly)) file.write("a deck");
    }
    engine->rootContext()->setContextProperty(QStringLiteral("saveDialogScratch"), scratch_.path());
  }

 private:
  QTemporaryDir scratch_;
  std::unique_ptr<travik::ui::test::ViewsClock> clock_;
};

QUICK_TEST_MAIN_WITH_SETUP(travik_ui, Setup)

#include "qml_test_main.moc"
