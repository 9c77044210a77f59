// Reduce motion starts from the settings screen's stored switch: a window
// opened after the switch was turned on draws without motion from its first
// frame; a value that is not "true" leaves motion on.
#include "app/ui/tokens/travik_accessibility.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/ui/design_system.h"

namespace travik::ui {
namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "travik_accessibility_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

bool reduce_motion_at_start(const QVariant& stored) {
  application();
  QTemporaryDir dir;
  const QString file = dir.filePath("settings.ini");
  if (stored.isValid()) {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue("travik.accessibility.reduceMotion", stored);
  }
  QQmlEngine engine;
  register_design_system(engine, file);
  // What the engine calls to make the singleton its views read.
  std::unique_ptr<TravikAccessibility> accessibility(TravikAccessibility::create(&engine, &engine));
  return accessibility->reduce_motion();
}

TEST(TravikAccessibilityTest, ReduceMotionStartsFromTheStoredSwitch) {
  const std::vector<std::pair<QVariant, bool>> cases = {{QVariant(), false}, {true, true},   {"true", true},
                                                        {false, false},      {"yes", false}, {"1", false}};
  for (const auto& [stored, reduced] : cases) {
    EXPECT_EQ(reduce_motion_at_start(stored), reduced) << stored.toString().toStdString();
  }
}

}  // namespace
}  // namespace travik::ui
