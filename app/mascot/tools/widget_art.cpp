// Draws the desktop widgets' own art into a folder, from the application's
// mascot and symbols:
//
//   travik_widget_art <output folder>
//
// - travik-<mood>.png for the mascot's 24 moods, 240 × 264, on a clear
//   background;
// - travik-icon-streak.png, -cards.png, -gem.png, -best.png: the figures'
//   icons, 48 × 48.
//
// The widget program links nothing of the application, so the pictures are
// drawn once and committed (widgets/art); run it again when the mascot
// changes.
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <cstdio>

#include "app/mascot/logic/mood.h"
#include "app/ui/design_system.h"

namespace {

struct Icon {
  const char* file;
  const char* symbol;
  const char* color;
};
constexpr Icon kIcons[] = {{"travik-icon-streak", "flame.fill", "#ff8a3d"},
                           {"travik-icon-cards", "rectangle.stack.fill", "#7fb2ff"},
                           {"travik-icon-gem", "diamond.fill", "#5fe3c8"},
                           {"travik-icon-best", "star.fill", "#ffd25f"}};

bool draw(QQuickView& view, const QVariantMap& properties, const QSize& size, const QString& out) {
  view.resize(size);
  view.rootObject()->setSize(size);
  for (auto it = properties.begin(); it != properties.end(); ++it) view.rootObject()->setProperty(qPrintable(it.key()), it.value());
  view.show();
  // Let the shapes and the text settle for a few frames.
  for (int i = 0; i < 3; ++i) view.grabWindow();
  return view.grabWindow().save(out, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QQuickView view;
  travik::ui::register_design_system(*view.engine());
  view.setColor(Qt::transparent);
  view.setSource(QUrl::fromLocalFile(QStringLiteral(TRAVIK_WIDGET_ART_SCENE)));
  if (view.status() != QQuickView::Ready) {
    std::fprintf(stderr, "the art scene did not load\n");
    return 1;
  }
  for (auto mood : travik::mascot::all_moods()) {
    const QString raw = QString::fromUtf8(travik::mascot::raw_value(mood).data(), int(travik::mascot::raw_value(mood).size()));
    if (!draw(view, {{"icon", ""}, {"mood", raw}}, {240, 264}, out.filePath("travik-" + raw + ".png"))) return 1;
  }
  for (const auto& icon : kIcons) {
    if (!draw(view, {{"mood", ""}, {"icon", icon.symbol}, {"iconColor", QColor(icon.color)}}, {48, 48},
              out.filePath(QString(icon.file) + ".png")))
      return 1;
  }
  return 0;
}
