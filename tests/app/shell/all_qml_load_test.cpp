// Every QML file of the application compiles, as the application ships it
// (from the modules' resources), in an engine with the application's
// modules: a module that is not installed, or a warning, fails. Each file
// dialog of the application opens and cancels; where the desktop offers no
// native dialog (as here), that is Qt's own dialog, which loads modules of
// its own. TRAVIK_SHOT_DIR=<dir> keeps an image of each open dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <mutex>

#include "app/card_view/card_web_engine.h"
#include "app/features/sharing/import_report_view_model.h"
#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/app/shell/frame/wait_until.h"

namespace travik::app {
namespace {

std::mutex warnings_mutex;
QStringList qml_warnings;
QtMessageHandler previous_handler = nullptr;

// Only what QML prints counts, not the services' own log lines.
void record_qml_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) {
    std::lock_guard lock(warnings_mutex);
    qml_warnings.append(message);
  }
  if (previous_handler) previous_handler(type, context, message);
}

// What QML printed since the last call, one message a line.
std::string take_warnings() {
  std::lock_guard lock(warnings_mutex);
  return std::exchange(qml_warnings, {}).join('\n').toStdString();
}

QString app_source_dir() { return qEnvironmentVariable("TRAVIK_SOURCE_DIR") + "/app"; }

// The application's QML files, relative to app/.
QStringList app_qml_files() {
  QStringList files;
  QDirIterator it(app_source_dir(), {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(QDir(app_source_dir()).relativeFilePath(it.next()));
  files.sort();
  return files;
}

// debug_log -> DebugLog, as the feature modules are named.
QString module_name(const QString& folder) {
  QString name;
  for (const QString& word : folder.split('_')) name += word.left(1).toUpper() + word.mid(1);
  return name;
}

// Where the build puts a source file (see app/CMakeLists.txt and the
// modules' CMakeLists.txt); empty for a place no module ships from.
QString resource_of(const QString& relative) {
  const QStringList parts = relative.split('/');
  if (parts.size() == 2 && parts[0] == "qml") return ":/travik/shell/" + parts[1];
  if (parts.size() == 3 && parts[0] == "ui" && parts[1] == "qml") return ":/qt/qml/Travik/UI/" + parts[2];
  if (parts.size() == 2 && parts[0] == "card_view") return ":/qt/qml/Travik/CardView/" + parts[1];
  if (parts.size() == 3 && parts[0] == "mascot" && parts[1] == "qml") return ":/qt/qml/Travik/Mascot/" + parts[2];
  if (parts.size() == 3 && parts[0] == "features") {
    return ":/qt/qml/Travik/Features/" + module_name(parts[1]) + "/" + parts[2];
  }
  return {};
}

QUrl url_of(const QString& resource) { return QUrl("qrc" + resource); }

void keep_shot(QObject* window, const QString& name) {
  const QString dir = qEnvironmentVariable("TRAVIK_SHOT_DIR");
  auto* quick_window = qobject_cast<QQuickWindow*>(window);
  if (dir.isEmpty() || !quick_window) return;
  test::wait_until([] { return false; }, 500);  // the dialog's opening transition
  QDir().mkpath(dir);
  quick_window->grabWindow().save(QDir(dir).filePath(name));
}

QString errors_of(const QQmlComponent& component) {
  QStringList texts;
  for (const QQmlError& error : component.errors()) texts.append(error.toString());
  return texts.join('\n');
}

class AllQml : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static int argc = 1;
    static char name[] = "all_qml_load_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
      card_view::prepare_card_web_engine();
      new QGuiApplication(argc, argv);  // lives for the whole program
      ui::use_dark_controls();
    }
    previous_handler = qInstallMessageHandler(record_qml_warnings);
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    parts_.prepare(engine_);
    ui::register_design_system(engine_, dir_.filePath("settings.ini"));
    services_ = parts_.services_without_database();
    engine_.rootContext()->setContextProperty("testServices", services_.get());
    engine_.rootContext()->setContextProperty("testReport", &report_);
    take_warnings();
  }

  QTemporaryDir dir_;
  test::ServiceParts parts_;
  std::unique_ptr<AppServices> services_;
  features::sharing::ImportReportViewModel report_;
  QQmlEngine engine_;
};

TEST_F(AllQml, EveryFileCompilesWithoutAWarning) {
  const QStringList files = app_qml_files();
  ASSERT_FALSE(files.isEmpty()) << "no QML under " << app_source_dir().toStdString();
  for (const QString& file : files) {
    const QString resource = resource_of(file);
    ASSERT_FALSE(resource.isEmpty()) << file.toStdString() << " lies where no QML module ships from";
    ASSERT_TRUE(QFile::exists(resource)) << file.toStdString() << " is not in the build's resources";
    QQmlComponent component(&engine_, url_of(resource), QQmlComponent::PreferSynchronous);
    EXPECT_TRUE(component.isReady()) << file.toStdString() << ":\n" << errors_of(component).toStdString();
    EXPECT_EQ(take_warnings(), "") << file.toStdString();
  }
}

// The dialog Qt shows where the desktop has none of its own, as Qt loads it
// when a file dialog opens. When it cannot load (a module it imports is not
// installed), opening a file dialog crashes.
const QUrl kQtsOwnFileDialog("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml");

TEST_F(AllQml, QtsOwnFileDialogLoads) {
  QQmlComponent component(&engine_, kQtsOwnFileDialog, QQmlComponent::PreferSynchronous);
  EXPECT_TRUE(component.isReady()) << errors_of(component).toStdString();
}

TEST_F(AllQml, EveryFileDialogOpensAndCancels) {
  struct Case {
    const char* file;    // relative to app/
    const char* module;  // what the view needs imported
    const char* view;    // the view, with what it requires
  } cases[] = {
      {"ui/qml/BackgroundImagePicker.qml", "Travik.UI", "BackgroundImagePicker {}"},
      {"features/card_editor/OcclusionEditorView.qml", "Travik.Features.CardEditor",
       "OcclusionEditorView { viewModel: OcclusionEditorViewModel {} }"},
      // The deck-file picker lives in the screen's file actions.
      {"features/dashboard/DeckFileActions.qml", "Travik.Features.Dashboard",
       "DashboardScreen { services: testServices }"},
      {"features/generate/DocumentUploadPanel.qml", "Travik.Features.Generate",
       "GenerateViewModel { id: screenModel }\n  DocumentUploadPanel { viewModel: screenModel.sources }"},
      {"features/sharing/ImportReportView.qml", "Travik.Features.Sharing", "ImportReportView { report: testReport }"},
      {"features/sharing/ImportShareView.qml", "Travik.Features.Sharing",
       "ImportShareView { viewModel: ImportShareViewModel {} }"},
      {"features/sharing/ShareDeckSheet.qml", "Travik.Features.Sharing",
       "ShareDeckSheet { services: testServices; deckId: \"d1\" }"},
  };

  // A file dialog added elsewhere joins this table (the design system's
  // dialogs themselves are what each of them opens: Qt's to open a file,
  // the design system's own to save one).
  QStringList with_dialogs;
  for (const QString& file : app_qml_files()) {
    if (file == "ui/qml/TravikFileDialog.qml" || file == "ui/qml/TravikSaveDialog.qml") continue;
    QFile source(app_source_dir() + "/" + file);
    if (!source.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = source.readAll();
    if (text.contains("FileDialog {") || text.contains("SaveDialog {")) with_dialogs.append(file);
  }
  QStringList covered;
  for (const Case& c : cases) covered.append(c.file);
  covered.sort();
  EXPECT_EQ(with_dialogs, covered);

  QQmlComponent own_dialog(&engine_, kQtsOwnFileDialog, QQmlComponent::PreferSynchronous);
  ASSERT_TRUE(own_dialog.isReady()) << "opening a file dialog would crash:\n" << errors_of(own_dialog).toStdString();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QQmlComponent component(&engine_);
    component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport %1\n"
                                     "Window { width: 1280; height: 860; visible: true\n  %2\n}\n")
                          .arg(c.module, c.view)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/all_qml_load_test/%1").arg(QString(c.file).replace('/', '_'))));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << errors_of(component).toStdString();

    QList<QObject*> dialogs;
    for (QObject* child : window->findChildren<QObject*>()) {
      if (child->inherits("QQuickFileDialog") || child->objectName() == "travikSaveDialog") dialogs.append(child);
    }
    ASSERT_EQ(dialogs.size(), 1);
    QObject* dialog = dialogs.front();
    QSignalSpy rejected(dialog, SIGNAL(rejected()));
    QSignalSpy accepted(dialog, SIGNAL(accepted()));

    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "open"));
    EXPECT_TRUE(test::wait_until([&] { return dialog->property("visible").toBool(); }, 5000));
    keep_shot(window.get(), QString(c.file).replace('/', '_') + ".png");
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "reject"));
    EXPECT_TRUE(test::wait_until([&] { return !dialog->property("visible").toBool(); }, 5000));
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(take_warnings(), "");
  }
}

}  // namespace
}  // namespace travik::app
