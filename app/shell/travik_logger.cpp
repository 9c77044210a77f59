/*
 * Feeds one bounded entry list from two sources: direct log calls and, while a QtMessageCapture
 * exists, Qt's message handler. Both end in add(), which prints the line through Qt's logging and
 * then has store() append the entry on the logger's own thread. That printing passes through the
 * same handler, so the handler must recognise the logger's lines, by category or by a thread-local
 * flag, or an entry would create another.
 */
#include "app/shell/travik_logger.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>
#include <cstdio>
#include <mutex>

namespace travik::app {
namespace {

Q_LOGGING_CATEGORY(travikLog, "com.travik.app.travik")

// Qt has one message handler per process: the capture's state is too.
std::mutex capture_mutex;
TravikLogger* capture_target = nullptr;  // under capture_mutex
QtMessageHandler handler_before = nullptr;
// Per thread, so an entry being made on one thread does not hide messages that another prints
// meanwhile.
thread_local bool making_entry = false;

QString message_source(const QMessageLogContext& context) {
  if (context.file && *context.file) {
    const QString file = QString::fromUtf8(context.file);
    return QStringLiteral("%1:%2").arg(file.section('/', -1)).arg(context.line);
  }
  return QString::fromUtf8(context.category ? context.category : "default");
}

// QML's console writes under these categories ("js" in a plain JavaScript
// engine); console.log and console.debug are debug messages there.
bool from_qml_console(const QMessageLogContext& context) {
  return qstrcmp(context.category, "qml") == 0 || qstrcmp(context.category, "js") == 0;
}

// The level a message is kept at, or none when it is not taken in: every
// warning and critical message, and QML's console lines at their own level.
std::optional<LogLevel> captured_level(QtMsgType type, const QMessageLogContext& context) {
  // Lines printed by add() come back through the handler; taking them in would record the same
  // entry again.
  if (qstrcmp(context.category, travikLog().categoryName()) == 0) return std::nullopt;
  switch (type) {
    case QtWarningMsg:
    case QtCriticalMsg: return LogLevel::error;
    case QtInfoMsg: return from_qml_console(context) ? std::optional(LogLevel::info) : std::nullopt;
    case QtDebugMsg: return from_qml_console(context) ? std::optional(LogLevel::debug) : std::nullopt;
    case QtFatalMsg: break;
  }
  return std::nullopt;
}

void capture_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The flag is tested before the lock is taken: add() prints while capture_mutex is held, and the
  // mutex is not recursive, so a nested message that reached the lock on this thread would
  // deadlock.
  const std::optional<LogLevel> level = making_entry ? std::nullopt : captured_level(type, context);
  if (level) {
    making_entry = true;
    {
      // Held until add() returns, so the capture's destructor cannot finish while the logger is in
      // use here.
      std::lock_guard lock(capture_mutex);
      if (capture_target) capture_target->add(*level, message, message_source(context));
    }
    making_entry = false;
  }
  if (handler_before) {
    handler_before(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

QtMessageCapture::QtMessageCapture(TravikLogger& logger) {
  {
    // The target is set before the handler is installed, so the first message to arrive already
    // finds its logger.
    std::lock_guard lock(capture_mutex);
    capture_target = &logger;
  }
  handler_before = qInstallMessageHandler(capture_message);
}

QtMessageCapture::~QtMessageCapture() {
  // The earlier handler goes back before the target is cleared. A thread already inside
  // capture_message() either completes its add() before this lock is granted or finds a null
  // target.
  qInstallMessageHandler(handler_before);
  std::lock_guard lock(capture_mutex);
  capture_target = nullptr;
}

QString level_raw_text(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::error: return "ERROR";
  }
  return {};
}

std::optional<LogLevel> log_level_from_raw(const QString& raw) {
  // Matches against level_raw_text(), so both directions share one spelling; a new level has to
  // join this list too, or its text would not be read back.
  for (LogLevel level : {LogLevel::debug, LogLevel::info, LogLevel::error}) {
    if (level_raw_text(level) == raw) return level;
  }
  return std::nullopt;
}

void TravikLogger::error(const QString& message, const QString& context) { add(LogLevel::error, message, context); }

void TravikLogger::info(const QString& message, const QString& context) { add(LogLevel::info, message, context); }

void TravikLogger::add(LogLevel level, const QString& message, const QString& context) {
  // One arg() call fills both places in a single pass, so a "%1" inside the context or the message
  // stays plain text.
  const QString line = QStringLiteral("[%1] %2").arg(context, message);
  switch (level) {
    case LogLevel::error: qCWarning(travikLog).noquote() << line; break;
    case LogLevel::info: qCInfo(travikLog).noquote() << line; break;
    case LogLevel::debug: qCDebug(travikLog).noquote() << line; break;
  }
  // Stamped on the calling thread: the time is that of the call, even when the entry is stored
  // later.
  LogEntry entry{QUuid::createUuid(), clock_.now_local(), level, context, message};
  if (QThread::currentThread() == thread()) {
    store(std::move(entry));
  } else {
    // Queued to the logger's thread, so entries_ needs no lock. An entry made there meanwhile can
    // be stored first, so the list follows arrival, not strictly time.
    QMetaObject::invokeMethod(
        this, [this, entry = std::move(entry)]() mutable { store(std::move(entry)); }, Qt::QueuedConnection);
  }
}

void TravikLogger::store(LogEntry entry) {
  // Appended before trimming: the 201st entry pushes out the oldest, not itself.
  entries_.push_back(std::move(entry));
  while (entries_.size() > kMaxEntries) entries_.pop_front();
  emit entriesChanged();
}

void TravikLogger::clear() {
  entries_.clear();
  emit entriesChanged();
}

// Counts the entries still held, so the figure falls when newer entries push an error out.
int TravikLogger::error_count() const {
  int count = 0;
  for (const LogEntry& entry : entries_) count += entry.level == LogLevel::error ? 1 : 0;
  return count;
}

QVariantList TravikLogger::entries_for_view() const {
  QVariantList rows;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    rows.append(QVariantMap{{"id", it->id.toString(QUuid::WithoutBraces)},
                            {"time", it->date.toString("HH:mm:ss")},
                            {"level", level_raw_text(it->level)},
                            {"context", it->context},
                            {"message", it->message}});
  }
  return rows;
}

QString TravikLogger::copy_text(const QString& short_version, const QString& build) const {
  auto or_unknown = [](const QString& value) { return value.isEmpty() ? QStringLiteral("?") : value; };
  QString text = QStringLiteral("Travik %1 (%2)\n\n").arg(or_unknown(short_version), or_unknown(build));
  QStringList lines;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    lines << QStringLiteral("[%1] [%2] [%3] %4")
                 .arg(it->date.toString("HH:mm:ss.zzz"), level_raw_text(it->level), it->context, it->message);
  }
  return text + lines.join('\n');
}

LogWriter log_writer(TravikLogger* logger, LogLevel level) {
  if (!logger) return {};
  return [logger, level](const QString& message, const QString& context) { logger->add(level, message, context); };
}

std::function<void(const QString&)> error_line_writer(TravikLogger* logger, QString context) {
  if (!logger) return {};
  return [logger, context = std::move(context)](const QString& line) { logger->error(line, context); };
}

}  // namespace travik::app
