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
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QImage>
#include <QQuickView>
#include <algorithm>
#include <QTimer>
#include <cstdio>

#include "app/mascot/logic/mood.h"
#include "app/ui/design_system.h"

namespace {

// One picture: the mascot in a mood, or one of the figures' icons. The tool
// sets `mood` or `icon` and grabs the window.
constexpr char kScene[] = R"(
import QtQuick
import Travik.UI
import Travik.Mascot

Item {
    id: scene
    property string mood: ""
    property string icon: ""
    property color iconColor: "white"

    MascotView {
        visible: scene.mood !== ""
        anchors.centerIn: parent
        mood: scene.mood || "happy"
        size: Math.min(scene.width, scene.height) * 0.8
        showMoodOverlay: false
        autoplaySprite: false
    }
    SymbolIcon {
        visible: scene.icon !== ""
        anchors.fill: parent
        name: scene.icon
        size: scene.height * 0.9
        color: scene.iconColor
    }
}
)";

struct Icon {
  const char* file;
  const char* symbol;
  const char* color;
};
constexpr Icon kIcons[] = {{"travik-icon-streak", "flame.fill", "#ff8a3d"},
                           {"travik-icon-cards", "rectangle.stack.fill", "#7fb2ff"},
                           {"travik-icon-gem", "diamond.fill", "#5fe3c8"},
                           {"travik-icon-best", "star.fill", "#ffd25f"}};

QImage grab_on(QQuickView& view, const QColor& background) {
  view.setColor(background);
  // Let the shapes and the text settle for a few frames.
  for (int i = 0; i < 3; ++i) view.grabWindow();
  return view.grabWindow().convertToFormat(QImage::Format_RGB32);
}

// The offscreen window grabs without an alpha channel: the picture is drawn
// on black and on white, and each pixel's coverage is what the two differ by.
QImage with_clear_background(const QImage& on_black, const QImage& on_white) {
  QImage out(on_black.size(), QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const QRgb b = on_black.pixel(x, y);
      const QRgb w = on_white.pixel(x, y);
      const int alpha = std::clamp(255 - (qGreen(w) - qGreen(b)), 0, 255);
      auto unpremultiply = [alpha](int c) { return alpha == 0 ? 0 : std::clamp(c * 255 / alpha, 0, 255); };
      out.setPixel(x, y, qRgba(unpremultiply(qRed(b)), unpremultiply(qGreen(b)), unpremultiply(qBlue(b)), alpha));
    }
  }
  return out;
}

bool draw(QQuickView& view, const QVariantMap& properties, const QSize& size, const QString& out) {
  view.resize(size);
  view.rootObject()->setSize(size);
  for (auto it = properties.begin(); it != properties.end(); ++it) view.rootObject()->setProperty(qPrintable(it.key()), it.value());
  view.show();
  return with_clear_background(grab_on(view, Qt::black), grab_on(view, Qt::white)).save(out, "PNG");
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
  QQmlComponent scene(view.engine());
  scene.setData(kScene, QUrl("qrc:/widget_art_scene.qml"));
  auto* root = qobject_cast<QQuickItem*>(scene.create());
  if (!root) {
    std::fprintf(stderr, "the art scene did not load: %s\n", qPrintable(scene.errorString()));
    return 1;
  }
  view.setContent(QUrl(), &scene, root);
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
