/*
 * Presents the application logger to the log view without keeping a copy: each read asks the
 * current logger, and its change signal is passed on as this object's own. Without a logger the
 * log reads as empty and clearing does nothing.
 */
#include "debug_log_view_model.h"

#include <QClipboard>
#include <QGuiApplication>

namespace travik::features {

void DebugLogViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Dropped first, so that changes in the previous logger no longer reach this model.
  disconnect(logger_connection_);
  if (auto* log = logger()) {
    logger_connection_ = connect(log, &app::TravikLogger::entriesChanged, this, &DebugLogViewModel::entriesChanged);
  }
  // Sent even without a logger, since a change of services alters what the properties return.
  emit entriesChanged();
}

QVariantList DebugLogViewModel::entries() const {
  auto* log = logger();
  return log ? log->entries_for_view() : QVariantList{};
}

int DebugLogViewModel::error_count() const {
  auto* log = logger();
  return log ? log->error_count() : 0;
}

QString DebugLogViewModel::copyText() const {
  auto* log = logger();
  if (!log) return {};
  // services() is not null here, because logger() gives null without services.
  return log->copy_text(services()->short_version(), services()->build());
}

void DebugLogViewModel::copyLog() const {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(copyText());
}

void DebugLogViewModel::clear() {
  if (auto* log = logger()) log->clear();
}

}  // namespace travik::features
