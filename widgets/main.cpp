// travik-widgets: the desktop widgets of Travik, reading only what the
// application leaves in the shared container.
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>
#include <memory>

#include "widgets/provider/command_line.h"
#include "widgets/provider/timeline_json.h"
#include "widgets/views/widget_render.h"

Q_IMPORT_QML_PLUGIN(Travik_WidgetsPlugin)

namespace {

using namespace travik::widgets;

std::optional<QString> deck_of(const QString& id) { return id.isEmpty() ? std::nullopt : std::optional(id); }

int print_timeline(const PrintTimeline& request) {
  const QByteArray json = timeline_json(request.kind, request.deck_id, make_timeline(request.now, deck_of(request.deck_id)));
  std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int render(int argc, char** argv, const RenderWidget& request) {
  // Drawn in software into a file: the same pixels with or without a GPU
  // or a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  const auto error = render_widget(request.family, make_entry(request.now, deck_of(request.deck_id)),
                                   request.now, request.out);
  if (error) {
    std::fprintf(stderr, "travik-widgets: %s\n", qPrintable(*error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const auto request = parse_command_line(arguments, QDateTime::currentDateTime());
  if (const auto* error = std::get_if<CommandLineError>(&request)) {
    std::fprintf(stderr, "travik-widgets: %s\n", qPrintable(error->message));
    return 2;
  }
  if (const auto* print = std::get_if<PrintTimeline>(&request)) {
    QCoreApplication app(argc, argv);
    return print_timeline(*print);
  }
  return render(argc, argv, std::get<RenderWidget>(request));
}
