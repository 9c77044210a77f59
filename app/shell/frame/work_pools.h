// The application's worker pools. Qt's shared pool is never used: its size
// follows the processor count and Qt's software renderer paints on it, so
// as many waiting calls as there are cores would stop the window from
// painting.
//   - `waiting()`: work that waits on something outside the process or
//     takes long (model calls and streams, web reads, sync, imports, file
//     reads and decodes, short core calls): a `WaitingPool`.
//   - `ordered()`: one thread for core calls that must run in the order
//     they were made (a leaving screen's last save before the next
//     screen's load). Short calls only: each one waits for all before it.
// A cancel never goes to a pool: it reaches its operation's token from the
// caller's thread at once.
#pragma once

#include <QThreadPool>

namespace travik::app {

// A pool for work that waits: a waiting call holds its thread while it
// waits, so the pool is sized by how many waits may be in flight at once,
// not by cores. Idle threads go after a while.
class WaitingPool : public QThreadPool {
 public:
  static constexpr int kThreads = 64;
  static constexpr int kIdleThreadMilliseconds = 30000;

  WaitingPool() {
    setMaxThreadCount(kThreads);
    setExpiryTimeout(kIdleThreadMilliseconds);
  }
};

class WorkPools {
 public:
  WorkPools() { ordered_.setMaxThreadCount(1); }
  WorkPools(const WorkPools&) = delete;
  WorkPools& operator=(const WorkPools&) = delete;

  QThreadPool* waiting() { return &waiting_; }
  QThreadPool* ordered() { return &ordered_; }

 private:
  // Their destruction waits for the work still queued (a last save).
  WaitingPool waiting_;
  QThreadPool ordered_;
};

}  // namespace travik::app
