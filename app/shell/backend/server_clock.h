// The backend's clock as this computer measures it: every answer of the
// backend carries its time (the `Date` header, whole seconds), which bounds
// how far the server's clock is from this computer's. Sync orders edits by
// the server's clock and sessions count their expiry on this computer's, so
// both read the one offset kept here.
//
// An answer whose Date reads D, asked at S and heard at R on this computer's
// clock, says the offset (server minus this computer) lies between D - R and
// D + 1 s - S. The kept offset changes only when an answer's bounds, widened
// by a second for the header's rounding, leave it out: measurements of a
// steady clock never move it, so stamps are not shifted back and forth from
// one answer to the next, and a clock within about a second of the server's
// keeps an offset of 0.
//
// Thread-safe: every client of the backend notes its answers here, on
// whatever thread it runs; `offsetChanged` is heard on the receiver's thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <mutex>
#include <optional>

#include "app/clock/app_clock.h"

namespace travik::app {

class ServerClock : public QObject {
  Q_OBJECT

 public:
  // `clock` is this computer's clock (the one the stamps and expiries read).
  explicit ServerClock(AppClock clock, QObject* parent = nullptr);

  // This computer's time, in milliseconds since 1970, on the clock above.
  qint64 local_ms() const { return clock_.now_utc().toMSecsSinceEpoch(); }
  // An answer asked at `sent_ms` and heard at `heard_ms` (local_ms() both)
  // whose Date header reads `date`; a missing or unreadable date, or an
  // answer heard before it was asked, changes nothing.
  void note_answer(qint64 sent_ms, qint64 heard_ms, const QByteArray& date);

  // The server's clock minus this computer's, in milliseconds; 0 until an
  // answer said otherwise.
  qint64 offset_ms() const;
  // The server's time now, as far as it is measured.
  qint64 server_ms() const { return local_ms() + offset_ms(); }

  // Offsets past this are taken for a broken header, not a clock.
  static constexpr qint64 kLargestOffsetMs = 400LL * 24 * 3600 * 1000;
  // The widening of an answer's bounds before the kept offset moves.
  static constexpr qint64 kToleranceMs = 1000;

 signals:
  void offsetChanged();

 private:
  AppClock clock_;
  mutable std::mutex mutex_;
  qint64 offset_ms_ = 0;
};

// The Date header's time (IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT") in
// milliseconds since 1970; nothing when it is not one.
std::optional<qint64> http_date_ms(const QByteArray& date);

}  // namespace travik::app
