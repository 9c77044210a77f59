// The application's own log: each entry goes to the system log at once and
// into a bounded in-memory list (the newest 200) that the log viewer shows.
// The list belongs to the main thread; entries made on other threads are
// handed to it. Entries are stamped on the application's clock.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <deque>
#include <functional>
#include <optional>

#include "app/clock/app_clock.h"
#include "app/shell/log_writer.h"

namespace travik::app {

enum class LogLevel { debug, info, error };

QString level_raw_text(LogLevel level);
// Accepts exactly "DEBUG", "INFO" and "ERROR".
std::optional<LogLevel> log_level_from_raw(const QString& raw);

struct LogEntry {
  QUuid id;
  QDateTime date;
  LogLevel level;
  QString context;
  QString message;
};

class TravikLogger : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns its log")
  Q_PROPERTY(QVariantList entries READ entries_for_view NOTIFY entriesChanged)
  Q_PROPERTY(int errorCount READ error_count NOTIFY entriesChanged)

 public:
  static constexpr size_t kMaxEntries = 200;

  explicit TravikLogger(AppClock clock, QObject* parent = nullptr) : QObject(parent), clock_(std::move(clock)) {}

  // Callable from any thread.
  Q_INVOKABLE void error(const QString& message, const QString& context);
  Q_INVOKABLE void info(const QString& message, const QString& context);
  // The same at any level (the debug level is QML's console.log and
  // console.debug, taken in by QtMessageCapture).
  void add(LogLevel level, const QString& message, const QString& context);

  Q_INVOKABLE void clear();
  // The whole log as text for the clipboard, newest first, under the
  // header "Travik <short_version> (<build>)"; "?" stands for an empty value.
  QString copy_text(const QString& short_version, const QString& build) const;

  const std::deque<LogEntry>& entries() const { return entries_; }
  QVariantList entries_for_view() const;
  int error_count() const;

 signals:
  void entriesChanged();

 private:
  void store(LogEntry entry);

  const AppClock clock_;
  std::deque<LogEntry> entries_;
};

// A writer of `logger`'s entries at `level`; empty without a logger.
// Callable from any thread; the logger must outlive it.
LogWriter log_writer(TravikLogger* logger, LogLevel level);

// A writer of failure lines for code that takes one (`std::function<void(const
// QString&)>`): each line becomes an error entry of `logger` under `context`,
// the function that failed. Without a logger the lines go nowhere. Callable
// from any thread; the logger must outlive it.
std::function<void(const QString&)> error_line_writer(TravikLogger* logger, QString context);

// While it exists, Qt's warnings and critical messages (QML's included)
// become error entries of `logger`, and QML's console lines entries at their
// own level (console.info an info entry, console.log and console.debug debug
// entries); the context is the message's source file and line, or else its
// category. Every message still goes on to the
// handler installed before (Qt's own prints it to stderr). The logger's own
// lines and what is printed while an entry is being made are not taken in
// again. One at a time; it must not outlive the logger.
class QtMessageCapture {
 public:
  explicit QtMessageCapture(TravikLogger& logger);
  ~QtMessageCapture();
  QtMessageCapture(const QtMessageCapture&) = delete;
  QtMessageCapture& operator=(const QtMessageCapture&) = delete;
};

}  // namespace travik::app
