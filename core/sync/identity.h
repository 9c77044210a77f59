// Moving a user's rows between the signed-out user "local" and a cloud
// account. Only user_id changes: no updated_at is stamped, so a moved deck
// is dirty exactly when it was dirty before.
#pragma once

#include <string_view>

#include "core/store/sqlite.h"
#include "core/sync/link_report.h"

namespace travik::sync::identity {

inline constexpr std::string_view kLocalUser = "local";

// "local" -> cloud user, at sign-in. When "local" holds the rows another
// account left at its sign-out, they go back to that account instead and
// nothing moves into `cloud_uid` (the report is all zeros): one account
// never takes another's rows.
Result<LinkReport> link_local_user(store::Connection conn, std::string_view cloud_uid);
// cloud user -> "local", at sign-out; remembers the account as the owner of
// the "local" rows (a previous owner's rows still there go back to it first).
Result<LinkReport> unlink_local_user(store::Connection conn, std::string_view cloud_uid);
// cloud user -> "local", once the account is deleted: no account owns the
// rows any more, so whoever signs in next takes them, and since no server
// holds them now, each counts as never sent.
Result<LinkReport> release_deleted_user(store::Connection conn, std::string_view cloud_uid);

// Moves every row of `from` to `to` in one transaction. For the one-row
// tables the source's row replaces the target's; a tag name both users
// have is merged into the target's tag; of two deletions of the same
// entity the later one is kept. Moving a user onto itself changes nothing.
Result<LinkReport> relink_user(store::Connection conn, std::string_view from, std::string_view to);

}  // namespace travik::sync::identity
