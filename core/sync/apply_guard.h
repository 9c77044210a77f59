// The checks around writing one pulled deck or card, prepared once per
// apply call and rebound for every row.
#pragma once

#include <string_view>

#include "core/store/sqlite.h"

namespace travik::sync {

enum class Entity { Deck, Card };

class ApplyGuard {
 public:
  static Result<ApplyGuard> prepare(store::Connection conn, Entity entity);

  // True when the row is not stored here and this device holds a deletion
  // of it at a strictly later instant than the pulled version: the deletion
  // wins, exactly as a pulled deletion loses to a local row that is as new
  // or newer.
  Result<bool> deleted_later_here(std::string_view id, std::string_view updated_at);

  // True when the deck a row hangs from is stored here.
  Result<bool> deck_exists(std::string_view deck_id);

  // Puts the pulled stamp back on a row written at the same instant as the
  // version it replaced (see the edit triggers of the store).
  Status keep_pulled_stamp(std::string_view id, std::string_view updated_at);

  // Drops this device's pending deletion of the entity when it is older
  // than the version just written, so it is never pushed.
  Status drop_older_pending_deletion(std::string_view id, std::string_view updated_at);

 private:
  ApplyGuard(store::Connection conn, Entity entity, store::Statement row_exists, store::Statement later_deletion,
             store::Statement deck_exists, store::Statement drop_deletion)
      : conn_(conn),
        entity_(entity),
        row_exists_(std::move(row_exists)),
        later_deletion_(std::move(later_deletion)),
        deck_exists_(std::move(deck_exists)),
        drop_deletion_(std::move(drop_deletion)) {}

  store::Connection conn_;
  Entity entity_;
  store::Statement row_exists_;
  store::Statement later_deletion_;
  store::Statement deck_exists_;
  store::Statement drop_deletion_;
};

}  // namespace travik::sync
