#include "app/shell/travik_core.h"

#include <cstdio>

namespace travik::app {

void TravikCore::open(const QString& db_path, const QString& media_dir) {
  auto opened = facade::TravikDatabase::open(db_path.toStdString(), media_dir.toStdString());
  if (opened) {
    db_ = std::move(*opened);
    initialization_error_.clear();
    return;
  }
  const std::string description = opened.error().display();
  std::printf("[TravikCore] Failed to initialize database: %s\n", description.c_str());
  std::fflush(stdout);
  db_.reset();
  initialization_error_ = "Database failed to open: " + QString::fromStdString(description);
}

}  // namespace travik::app
