// travik-widgets: the desktop widgets of Travik, reading only what the
// application leaves in the shared container.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>
#include <memory>

#include "widgets/host/widget_host.h"
#include "widgets/provider/command_line.h"
#include "widgets/provider/timeline_json.h"
#include "widgets/views/widget_render.h"

Q_IMPORT_QML_PLUGIN(Travik_WidgetsPlugin)

namespace {

using namespace travik::widgets;

std::optional<QString> deck_of(const QString& id) { return id.isEmpty() ? std::nullopt : std::optional(id); }

int print_timeline(const PrintTimeline& request) {
  const QByteArray json =
      timeline_json(request.kind, request.deck_id, make_timeline(request.now, deck_of(request.deck_id)));
  std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int render(int argc, char** argv, const RenderWidget& request) {
  // Drawn in software into a file: the same pixels with or without a GPU
  // or a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QApplication app(argc, argv);
  const auto error =
      render_widget(request.family, make_entry(request.now, deck_of(request.deck_id)), request.now, request.out);
  if (error) {
    std::fprintf(stderr, "travik-widgets: %s\n", qPrintable(*error));
    return 1;
  }
  return 0;
}

// Travik itself: the program installed beside this one, else the one on the
// path. A running Travik takes the start and comes to the front.
void open_travik() {
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("travik");
  const QString program = QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable("travik");
  if (program.isEmpty() || !QProcess::startDetached(program, {})) {
    std::fprintf(stderr, "travik-widgets: Travik is not installed where it can be started\n");
  }
}

int run_widgets(int argc, char** argv, const travik::app::AppClock& clock) {
  // A few small pictures that change once an hour: drawn in software, they
  // need no graphics context per window (a third of the memory, and no
  // driver threads).
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QApplication app(argc, argv);
  app.setApplicationName("travik-widgets");
  app.setDesktopFileName("travik-widgets");
  // Widgets are tool windows; the program ends when none is left and the
  // gallery is closed.
  app.setQuitOnLastWindowClosed(false);
  WidgetHost host({.clock = clock, .open_travik = open_travik, .bus = QDBusConnection::sessionBus()});
  QObject::connect(&host, &WidgetHost::nothingShown, &app, &QCoreApplication::quit);
  host.start();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // The program's one clock: its commands and its widgets read it.
  const auto clock = travik::app::AppClock::system();
  const auto request = parse_command_line(arguments, clock.now_local());
  if (const auto* error = std::get_if<CommandLineError>(&request)) {
    std::fprintf(stderr, "travik-widgets: %s\n", qPrintable(error->message));
    return 2;
  }
  if (std::holds_alternative<RunWidgets>(request)) return run_widgets(argc, argv, clock);
  if (const auto* print = std::get_if<PrintTimeline>(&request)) {
    QCoreApplication app(argc, argv);
    return print_timeline(*print);
  }
  return render(argc, argv, std::get<RenderWidget>(request));
}
