/*
 * Keeps one process-wide pair of log writers behind a mutex; a CardLogSink installs and clears it,
 * and the two log functions look up their writer at each call.
 */
#include "app/card_view/logic/card_log.h"

#include <mutex>

namespace travik::card_view {
namespace {

// Guards installed_card_log(), which hands out a bare reference: hold this lock while using it.
std::mutex& card_log_mutex() {
  static std::mutex mutex;
  return mutex;
}

CardLog& installed_card_log() {
  static CardLog log;
  return log;
}

void write_card_log(CardLog::Write CardLog::*writer, const QString& message, const QString& context) {
  CardLog::Write write;
  {
    // Only the copy is made under the lock. The mutex is not recursive, so a writer that logged
    // again while it was held would deadlock.
    const std::lock_guard lock(card_log_mutex());
    write = installed_card_log().*writer;
  }
  if (write) write(message, context);
}

}  // namespace

CardLogSink::CardLogSink(CardLog log) {
  const std::lock_guard lock(card_log_mutex());
  installed_card_log() = std::move(log);
}

CardLogSink::~CardLogSink() {
  const std::lock_guard lock(card_log_mutex());
  installed_card_log() = {};
}

void card_log_error(const QString& message, const QString& context) {
  write_card_log(&CardLog::error, message, context);
}

void card_log_info(const QString& message, const QString& context) { write_card_log(&CardLog::info, message, context); }

}  // namespace travik::card_view
