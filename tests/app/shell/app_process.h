// For tests that start the built application as its own process: a home
// folder of its own and the environment that keeps it there, off screen.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace travik::app::test {

inline void write_file(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// Settings, data and runtime files under `home`, with the first run done.
inline QProcessEnvironment app_environment(const QTemporaryDir& home) {
  write_file(home.filePath("config/Travik/settings.ini"), "[General]\ntravik.onboarding.completed=true\n");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("XDG_RUNTIME_DIR", home.path());
  return environment;
}

}  // namespace travik::app::test
