// The stamps of a sync run between this computer's clock and the server's.
// Local rows keep the stamps this computer's clock wrote; every stamp a push
// sends is moved by the measured offset (app/shell/backend/server_clock.h)
// to the server's clock, and every stamp a pull reads is moved back, so that
// last write wins, on the server and here, compares instants of one clock.
// An offset of 0 moves nothing (the text is kept byte for byte); a moved
// stamp is written in the canonical form, YYYY-MM-DDTHH:MM:SS.mmmZ, and a
// text that is no time is kept as it is.
#pragma once

#include <QtGlobal>
#include <string>

namespace travik::features::sync {

class StampShift {
 public:
  // `offset_ms`: the server's clock minus this computer's.
  explicit StampShift(qint64 offset_ms = 0) : offset_ms_(offset_ms) {}

  std::string to_server(const std::string& local) const { return moved(local, offset_ms_); }
  std::string to_local(const std::string& server) const { return moved(server, -offset_ms_); }
  qint64 offset_ms() const { return offset_ms_; }

 private:
  static std::string moved(const std::string& stamp, qint64 ms);

  qint64 offset_ms_;
};

}  // namespace travik::features::sync
