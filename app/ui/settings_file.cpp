/*
 * Keeps the settings path as a dynamic property on the QML engine, so objects that know only their
 * engine can find it.
 */
#include "app/ui/settings_file.h"

#include <QQmlEngine>
#include <QStandardPaths>

namespace travik::ui {
namespace {
constexpr const char* kEngineProperty = "travikSettingsFile";
}  // namespace

QString standard_settings_file() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

void set_settings_file(QQmlEngine& engine, const QString& file) { engine.setProperty(kEngineProperty, file); }

QString settings_file_of(const QQmlEngine* engine) {
  // A property that was never set reads as an empty string, so it takes the same fallback as a
  // null engine.
  const QString file = engine ? engine->property(kEngineProperty).toString() : QString();
  return file.isEmpty() ? standard_settings_file() : file;
}

}  // namespace travik::ui
