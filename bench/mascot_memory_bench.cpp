// Memory of mascots on screen: resident memory of a 1440x900 window showing
// no mascot, then one, then five in five moods (size 104, sprite looping,
// emblem and bubble on, as on the dashboard), each after drawing for two
// seconds. Target: five mascots under 40 MB more than none.
//
//   mascot_memory_bench   (offscreen and the software renderer unless the
//                          environment names others; see docs/PERFORMANCE.md)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* kScene = R"(
import QtQuick
import Travik.UI
import Travik.Mascot
Window {
    id: scene
    width: 1440; height: 900; visible: true; color: "#141629"
    property int mascots: 0
    Row {
        spacing: 24; padding: 24
        Repeater {
            model: scene.mascots
            MascotView {
                required property int index
                mood: ["happy", "sleeping", "proud", "angry", "celebrating"][index % 5]
                size: 104
                showMoodOverlay: true
                autoplaySprite: true
                showDialogue: true
            }
        }
    }
}
)";

double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

void run_for(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(kScene, QUrl(QStringLiteral("memory_scene.qml")));
  std::unique_ptr<QObject> window(component.create());
  if (!window) {
    std::fprintf(stderr, "mascot_memory_bench: %s\n", qPrintable(component.errorString()));
    return 1;
  }
  std::printf("%-10s %12s %14s\n", "mascots", "RSS (MiB)", "over none");
  double none = 0;
  for (int count : {0, 1, 5}) {
    window->setProperty("mascots", count);
    run_for(2000);
    const double rss = resident_mib();
    if (count == 0) none = rss;
    std::printf("%-10d %12.1f %14.1f\n", count, rss, rss - none);
  }
  return 0;
}
