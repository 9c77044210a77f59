// Holds the one facade object of the core for the whole application.
// Features read `db()` when they need the core and report their own
// message when it is absent. A later open replaces the object; calls in
// flight keep their own reference to the old one.
#pragma once

#include <QString>
#include <memory>

#include "core/facade/travik_database.h"

namespace travik::app {

class TravikCore {
 public:
  void open(const QString& db_path, const QString& media_dir);

  std::shared_ptr<facade::TravikDatabase> db() const { return db_; }
  // The message of the last failed open; empty after a successful one.
  const QString& initialization_error() const { return initialization_error_; }

 private:
  std::shared_ptr<facade::TravikDatabase> db_;
  QString initialization_error_;
};

}  // namespace travik::app
