// Draws the desktop widgets' own art into a folder, from the application's
// mascot and symbols:
//
//   travik_widget_art <output folder>
//
// - travik-<mood>.png for the mascot's 24 moods, 240 × 264, on a clear
//   background;
// - travik-icon-streak.png, -cards.png, -gem.png, -best.png: the figures'
//   icons, 48 × 48;
// - widget-day-01.png to widget-day-30.png: the day art behind a day with a
//   review, one of the window's drawn backgrounds per day with the day's
//   number, warming as the streak's month goes on;
// - widget-mood-<mood>-1.png and -2.png: the mood art, two drawn backgrounds
//   washed in each mood's tint.
// The backgrounds are drawn at the large widget's size, opaque.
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
#include "widgets/provider/widget_art.h"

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

// One background: a drawn preset under a wash of colour, with a glow in one
// corner and, for day art, the day's number.
constexpr char kBackgroundScene[] = R"(
import QtQuick
import Travik.UI

Item {
    id: scene
    property string preset: "constellation"
    property color wash: "#8ca3b8"
    property real washOpacity: 0.35
    property color glow: "#c7cceb"
    property bool glowAtTop: true
    property string number: ""

    PatternBackground { anchors.fill: parent; preset: scene.preset }
    Rectangle {
        anchors.fill: parent
        opacity: scene.washOpacity
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: scene.glowAtTop ? scene.wash : "transparent" }
            GradientStop { position: 1.0; color: scene.glowAtTop ? "transparent" : scene.wash }
        }
    }
    Rectangle {
        width: scene.width * 1.1
        height: width
        radius: width / 2
        x: scene.glowAtTop ? -width / 2 : scene.width - width / 2
        y: scene.glowAtTop ? -height / 2 : scene.height - height / 2
        opacity: 0.28
        gradient: Gradient {
            GradientStop { position: 0.0; color: scene.glow }
            GradientStop { position: 0.5; color: "transparent" }
        }
    }
    Text {
        visible: scene.number !== ""
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        text: scene.number
        font.family: "Inter"
        font.pixelSize: scene.height * 0.42
        font.weight: Font.Black
        color: "white"
        opacity: 0.12
    }
}
)";

// The window's drawn backgrounds, one per day in turn.
constexpr const char* kDrawnPresets[] = {"constellation", "topographic", "blueprint", "isometric", "halftone",
                                         "graph_paper",   "schematic",   "mosaic",    "stipple"};
constexpr int kDrawnPresetCount = sizeof(kDrawnPresets) / sizeof(kDrawnPresets[0]);
const QSize kBackgroundSize{364, 382};  // the large widget

// Day art warms from the mood colour of a plain day to gold over the
// streak's month.
QColor day_wash(int day) {
  const QColor start = travik::widgets::mood_tint("happy");
  const QColor end = travik::widgets::mood_tint("celebrating");
  const double t = (day - 1) / 29.0;
  return QColor::fromRgbF(start.redF() + (end.redF() - start.redF()) * t,
                          start.greenF() + (end.greenF() - start.greenF()) * t,
                          start.blueF() + (end.blueF() - start.blueF()) * t);
}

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

bool draw_opaque(QQuickView& view, const QVariantMap& properties, const QString& out) {
  view.resize(kBackgroundSize);
  view.rootObject()->setSize(kBackgroundSize);
  for (auto it = properties.begin(); it != properties.end(); ++it)
    view.rootObject()->setProperty(qPrintable(it.key()), it.value());
  view.show();
  return grab_on(view, Qt::black).save(out, "PNG");
}

// The day art and the mood art, in a view of their own.
int draw_backgrounds(const QDir& out) {
  QQuickView view;
  travik::ui::register_design_system(*view.engine());
  QQmlComponent scene(view.engine());
  scene.setData(kBackgroundScene, QUrl("qrc:/widget_background_scene.qml"));
  auto* root = qobject_cast<QQuickItem*>(scene.create());
  if (!root) {
    std::fprintf(stderr, "the background scene did not load: %s\n", qPrintable(scene.errorString()));
    return 1;
  }
  view.setContent(QUrl(), &scene, root);
  for (int day = 1; day <= 30; ++day) {
    const QString number = QString::number(day).rightJustified(2, '0');
    const QVariantMap properties{{"preset", kDrawnPresets[(day - 1) % kDrawnPresetCount]},
                                 {"wash", day_wash(day)},
                                 {"washOpacity", 0.30 + 0.25 * (day - 1) / 29.0},
                                 {"glow", travik::widgets::mood_glow(day >= 7 ? "celebrating" : "happy")},
                                 {"glowAtTop", true},
                                 {"number", QString::number(day)}};
    if (!draw_opaque(view, properties, out.filePath("widget-day-" + number + ".png"))) return 1;
  }
  int preset = 0;
  for (auto mood : travik::mascot::all_moods()) {
    const auto raw_view = travik::mascot::raw_value(mood);
    const QString raw = QString::fromUtf8(raw_view.data(), int(raw_view.size()));
    for (int variant = 1; variant <= 2; ++variant) {
      const QVariantMap properties{{"preset", kDrawnPresets[preset++ % kDrawnPresetCount]},
                                   {"wash", travik::widgets::mood_tint(raw)},
                                   {"washOpacity", 0.35},
                                   {"glow", travik::widgets::mood_glow(raw)},
                                   {"glowAtTop", variant == 1},
                                   {"number", ""}};
      if (!draw_opaque(view, properties, out.filePath("widget-mood-" + raw + "-" + QString::number(variant) + ".png")))
        return 1;
    }
  }
  return 0;
}

bool draw(QQuickView& view, const QVariantMap& properties, const QSize& size, const QString& out) {
  view.resize(size);
  view.rootObject()->setSize(size);
  for (auto it = properties.begin(); it != properties.end(); ++it)
    view.rootObject()->setProperty(qPrintable(it.key()), it.value());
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
    const QString raw =
        QString::fromUtf8(travik::mascot::raw_value(mood).data(), int(travik::mascot::raw_value(mood).size()));
    if (!draw(view, {{"icon", ""}, {"mood", raw}}, {240, 264}, out.filePath("travik-" + raw + ".png"))) return 1;
  }
  for (const auto& icon : kIcons) {
    if (!draw(view, {{"mood", ""}, {"icon", icon.symbol}, {"iconColor", QColor(icon.color)}}, {48, 48},
              out.filePath(QString(icon.file) + ".png")))
      return 1;
  }
  return draw_backgrounds(out);
}
