/*
 * Estimates the server's clock offset from the Date headers of its answers. note_answer derives
 * bounds from each header and stores their middle only when the kept offset lies outside them; a
 * mutex guards that value.
 */
#include "app/shell/backend/server_clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>

namespace travik::app {

std::optional<qint64> http_date_ms(const QByteArray& date) {
  if (date.isEmpty() || date.size() > 64) return std::nullopt;
  QDateTime at = QDateTime::fromString(QString::fromLatin1(date.trimmed()), "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
  if (!at.isValid()) return std::nullopt;
  at.setTimeZone(QTimeZone::utc());
  return at.toMSecsSinceEpoch();
}

ServerClock::ServerClock(AppClock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {}

qint64 ServerClock::offset_ms() const {
  std::lock_guard lock(mutex_);
  return offset_ms_;
}

void ServerClock::note_answer(qint64 sent_ms, qint64 heard_ms, const QByteArray& date) {
  const std::optional<qint64> server = http_date_ms(date);
  if (!server || heard_ms < sent_ms) return;
  // The server wrote the header between the two moments, rounded down to its second.
  const qint64 lowest = *server - heard_ms;
  // Date 10,000, asked at 4,000 and heard at 4,200, gives bounds 5,800 and 7,000 and the middle
  // 6,400.
  const qint64 highest = *server + 1000 - sent_ms;
  const qint64 middle = lowest + (highest - lowest) / 2;
  if (std::llabs(middle) > kLargestOffsetMs) return;
  {
    std::lock_guard lock(mutex_);
    if (offset_ms_ >= lowest - kToleranceMs && offset_ms_ <= highest + kToleranceMs) return;
    offset_ms_ = middle;
  }
  // Emitted after the lock is released, since a directly connected slot may call offset_ms(),
  // which locks the same mutex.
  emit offsetChanged();
}

}  // namespace travik::app
