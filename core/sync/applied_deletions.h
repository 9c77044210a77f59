// Deletions this device makes itself while it applies pulled rows: a deck
// taken by a pulled deletion takes its sub-decks and cards along, and a
// pulled row that would hang from a deck deleted here is deleted here too.
// Each such deletion is recorded pending and dated just after the version
// it removed, so that it wins over exactly that version on the peer, while
// a later edit made there meanwhile still wins over it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::sync {

struct RemovedVersion {
  std::string entity_type;  // "deck" or "card"
  std::string entity_id;
  std::optional<std::string> updated_at;
  std::string user_id;  // the owner of the deck (of the card's deck)
};

// The sub-decks of the deck (at any depth) and the cards of the deck and of
// those sub-decks, read before a deletion of the deck takes them.
Result<std::vector<RemovedVersion>> versions_below(store::Connection conn, std::string_view deck_id);

// Dates the recorded deletion of each removed row just after its version
// (now when the version has no readable stamp), files it under the row's
// owner (a cascade records cards under "local": their deck is gone by
// then) and leaves it pending.
Status date_after_versions(store::Connection conn, const std::vector<RemovedVersion>& removed);

// True when this device holds a deletion of the deck, pushed or not.
Result<bool> deck_deleted_here(store::Connection conn, std::string_view deck_id);

// Deletes the deck or card here, when stored, with everything below it, and
// records the deletion of the row itself, pending, just after `version`
// under `user_id`; what went below it is dated as versions_below says.
// `now` (canonical UTC) stamps the notes a deck's deletion moves.
Status delete_here_after(store::Connection conn, std::string_view entity_type, std::string_view id,
                         std::string_view user_id, std::string_view version, std::string_view now);

// Before the deck goes with its sub-decks: a note filed there that has a
// card elsewhere moves to that card's deck, so the note's cascade cannot
// take the card along. Nothing is done when the deck is not stored. `now`
// (canonical UTC) is the moved notes' update time.
Status keep_notes_of_cards_elsewhere(store::Connection conn, std::string_view deck_id, std::string_view now);

// The user owning the deletion of a deck recorded here ("local" when none).
Result<std::string> deletion_owner(store::Connection conn, std::string_view deck_id);

}  // namespace travik::sync
