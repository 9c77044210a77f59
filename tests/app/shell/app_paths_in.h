// The application's folders and files under one temporary folder, for tests
// that start a TravikApp. Header-only.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "app/shell/travik_app.h"

namespace travik::app::test {

// data/Travik, config/settings.ini, config/travik.json and tmp (made) under
// `root`; the program as installed.
inline AppPaths app_paths_in(const QTemporaryDir& root) {
  AppPaths paths;
  paths.data_dir = root.filePath("data/Travik");
  paths.settings_file = root.filePath("config/settings.ini");
  paths.config_file = root.filePath("config/travik.json");
  paths.temp_dir = root.filePath("tmp");
  paths.program_path = "/usr/bin/travik";
  QDir().mkpath(paths.temp_dir);
  return paths;
}

}  // namespace travik::app::test
