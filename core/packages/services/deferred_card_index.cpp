#include "core/packages/services/deferred_card_index.h"

namespace travik::packages {
namespace {

// The entries the insert trigger would have made: what a reader sees of
// each side. (The trigger's delete and update forms remove exactly these.)
constexpr std::string_view kIndexDeck =
    "INSERT INTO cards_fts (rowid, front_content, back_content) "
    "SELECT rowid, card_search_text(front_content), card_search_text(back_content) FROM cards WHERE deck_id = ?1";

}  // namespace

Result<DeferredCardIndex> DeferredCardIndex::begin(store::Connection conn) {
  auto trigger = SetAsideTrigger::begin(conn, "cards_fts_ai", "cards");
  if (!trigger) return fail(trigger.error());
  return DeferredCardIndex(conn, std::move(*trigger));
}

Status DeferredCardIndex::finish(std::string_view deck_id) {
  if (!trigger_.active()) return {};
  auto st = conn_.prepare(std::string(kIndexDeck));
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  if (auto indexed = st->run(); !indexed) return indexed;
  return trigger_.restore();
}

}  // namespace travik::packages
