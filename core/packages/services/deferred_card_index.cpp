#include "core/packages/services/deferred_card_index.h"

#include <limits>

namespace travik::packages {
namespace {

// The entries the insert trigger would have made: what a reader sees of
// each side. (The trigger's delete and update forms remove exactly these.)
constexpr std::string_view kIndexNewCards =
    "INSERT INTO cards_fts (rowid, front_content, back_content) "
    "SELECT rowid, card_search_text(front_content), card_search_text(back_content) FROM cards WHERE rowid > ?1";

}  // namespace

// A new row takes the rowid after the highest one, except when the highest
// possible rowid is taken; then nothing is deferred.
Result<DeferredCardIndex> DeferredCardIndex::begin(store::Connection conn) {
  auto st = conn.prepare("SELECT COALESCE(MAX(rowid), 0) FROM cards");
  if (!st) return fail(st.error());
  auto last = st->scalar_int64();
  if (!last) return fail(last.error());
  if (*last == std::numeric_limits<std::int64_t>::max()) return DeferredCardIndex(conn, std::nullopt, *last);
  auto trigger = SetAsideTrigger::begin(conn, "cards_fts_ai", "cards");
  if (!trigger) return fail(trigger.error());
  return DeferredCardIndex(conn, std::move(*trigger), *last);
}

Status DeferredCardIndex::finish() {
  if (!trigger_ || !trigger_->active()) return {};
  auto st = conn_.prepare(std::string(kIndexNewCards));
  if (!st) return fail(st.error());
  st->bind(1, last_rowid_);
  if (auto indexed = st->run(); !indexed) return indexed;
  return trigger_->restore();
}

}  // namespace travik::packages
