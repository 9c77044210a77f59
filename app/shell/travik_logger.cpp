#include "app/shell/travik_logger.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>
#include <cstdio>
#include <mutex>

#include "app/shell/frame/app_clock.h"

namespace travik::app {
namespace {

Q_LOGGING_CATEGORY(travikLog, "com.travik.app.travik")

// Qt has one message handler per process: the capture's state is too.
std::mutex capture_mutex;
TravikLogger* capture_target = nullptr;  // under capture_mutex
QtMessageHandler handler_before = nullptr;
thread_local bool making_entry = false;

QString message_source(const QMessageLogContext& context) {
  if (context.file && *context.file) {
    const QString file = QString::fromUtf8(context.file);
    return QStringLiteral("%1:%2").arg(file.section('/', -1)).arg(context.line);
  }
  return QString::fromUtf8(context.category ? context.category : "default");
}

void capture_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool wanted = (type == QtWarningMsg || type == QtCriticalMsg) && !making_entry &&
                      qstrcmp(context.category, travikLog().categoryName()) != 0;
  if (wanted) {
    making_entry = true;
    {
      std::lock_guard lock(capture_mutex);
      if (capture_target) capture_target->error(message, message_source(context));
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
    std::lock_guard lock(capture_mutex);
    capture_target = &logger;
  }
  handler_before = qInstallMessageHandler(capture_message);
}

QtMessageCapture::~QtMessageCapture() {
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
  for (LogLevel level : {LogLevel::debug, LogLevel::info, LogLevel::error}) {
    if (level_raw_text(level) == raw) return level;
  }
  return std::nullopt;
}

void TravikLogger::error(const QString& message, const QString& context) { append(LogLevel::error, message, context); }

void TravikLogger::info(const QString& message, const QString& context) { append(LogLevel::info, message, context); }

void TravikLogger::append(LogLevel level, const QString& message, const QString& context) {
  if (level == LogLevel::error) {
    qCWarning(travikLog).noquote() << QStringLiteral("[%1] %2").arg(context, message);
  } else {
    qCInfo(travikLog).noquote() << QStringLiteral("[%1] %2").arg(context, message);
  }
  LogEntry entry{QUuid::createUuid(), AppClock().now_local(), level, context, message};
  if (QThread::currentThread() == thread()) {
    store(std::move(entry));
  } else {
    QMetaObject::invokeMethod(
        this, [this, entry = std::move(entry)]() mutable { store(std::move(entry)); }, Qt::QueuedConnection);
  }
}

void TravikLogger::store(LogEntry entry) {
  entries_.push_back(std::move(entry));
  while (entries_.size() > kMaxEntries) entries_.pop_front();
  emit entriesChanged();
}

void TravikLogger::clear() {
  entries_.clear();
  emit entriesChanged();
}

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

std::function<void(const QString&)> error_line_writer(TravikLogger* logger, QString context) {
  if (!logger) return {};
  return [logger, context = std::move(context)](const QString& line) { logger->error(line, context); };
}

}  // namespace travik::app
