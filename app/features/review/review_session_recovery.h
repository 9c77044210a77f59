// What earlier sessions left owed, settled as a session loads: the session
// bonuses that could not be stored then (paid now) and the ratings queued
// while the database could not take them (stored now).
//
// The owed work is taken out of the settings on the main thread (take_owed),
// done on a worker (settle) and recorded on the main thread again (record):
// a bonus paid is owed no more, a replay that fails again stays queued.
// Every failure goes to the application log; none is reported as done.
#pragma once

#include <string>
#include <vector>

#include "app/shell/travik_logger.h"
#include "review/logic/blob_store.h"
#include "review/logic/pending_replays.h"
#include "review_core.h"

namespace travik::features::review {

class SessionRecovery {
 public:
  struct Owed {
    int bonuses = 0;
    std::vector<travik::review::PendingReplay> replays;
  };
  struct Settled {
    int bonuses_paid = 0;
    std::int64_t bonus_gems = 0;
    std::vector<travik::review::PendingReplay> failed_replays;
  };

  // `log` borrowed; null: failures go nowhere (tests without a log).
  explicit SessionRecovery(app::TravikLogger* log) : log_(log) {}

  // Main thread. What is owed, the replay queue taken out of `settings`;
  // nothing while the database is closed (it stays owed).
  Owed take_owed(travik::review::BlobStore& settings, bool database_open) const;
  // Worker. Pays the owed bonuses until one fails, then stores each replay.
  Settled settle(ReviewCore& core, const Owed& owed, const std::string& user_id, bool is_double) const;
  // Main thread. The bonuses paid are owed no more; failed replays go back.
  void record(travik::review::BlobStore& settings, const Settled& settled) const;

 private:
  void recover_pending_gems(ReviewCore& core, int owed, const std::string& user_id, bool is_double,
                            Settled& settled) const;
  void replay_pending_reviews(ReviewCore& core, const std::vector<travik::review::PendingReplay>& replays,
                              Settled& settled) const;

  app::TravikLogger* log_;
};

}  // namespace travik::features::review
