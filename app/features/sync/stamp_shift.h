// The stamps of a sync run between this computer's clock and the server's.
// Local rows keep the stamps this computer's clock wrote; every stamp a push
// sends is moved by the measured offset (app/shell/backend/server_clock.h)
// to the server's clock, and every stamp a pull reads is moved back, so that
// last write wins, on the server and here, compares instants of one clock.
// An offset of 0 moves nothing (the text is kept byte for byte); a moved
// stamp is written in the canonical form, YYYY-MM-DDTHH:MM:SS.mmmZ, and a
// text that is no time is kept as it is.
//
// A stamp moved to the server's clock never lands after the server's now:
// one this computer wrote while its clock read later than it does now (set
// back since, its offset measured again) would otherwise reach the server
// from the future and win over every edit made elsewhere until then.
#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>
#include <string>

namespace travik::features::sync {

class StampShift {
 public:
  // `offset_ms`: the server's clock minus this computer's; `server_now_ms`:
  // the server's time now by the same measure (null: no bound).
  explicit StampShift(qint64 offset_ms = 0, std::function<qint64()> server_now_ms = {})
      : offset_ms_(offset_ms), server_now_ms_(std::move(server_now_ms)) {}

  std::string to_server(const std::string& local) const;
  std::string to_local(const std::string& server) const;
  qint64 offset_ms() const { return offset_ms_; }

 private:
  qint64 offset_ms_;
  std::function<qint64()> server_now_ms_;
};

// A stamp's instant in milliseconds since 1970 (a stamp without a zone is
// UTC); nothing when the text is no time.
std::optional<qint64> stamp_ms(const std::string& stamp);
// The canonical stamp of an instant.
std::string canonical_stamp(qint64 ms);

}  // namespace travik::features::sync
