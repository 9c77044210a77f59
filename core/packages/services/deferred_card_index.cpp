#include "core/packages/services/deferred_card_index.h"

namespace travik::packages {
namespace {

constexpr std::string_view kTriggerSql =
    "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'cards_fts_ai' AND tbl_name = 'cards'";
constexpr std::string_view kIndexDeck =
    "INSERT INTO cards_fts (rowid, front_content, back_content) "
    "SELECT rowid, front_content, back_content FROM cards WHERE deck_id = ?1";

}  // namespace

Result<DeferredCardIndex> DeferredCardIndex::begin(store::Connection conn) {
  auto st = conn.prepare(std::string(kTriggerSql));
  if (!st) return fail(st.error());
  auto sql = st->scalar_optional_text();
  if (!sql) return fail(sql.error());
  if (!*sql) return DeferredCardIndex(conn, std::nullopt);
  if (auto dropped = conn.execute_batch("DROP TRIGGER cards_fts_ai"); !dropped) return fail(dropped.error());
  return DeferredCardIndex(conn, std::move(*sql));
}

Status DeferredCardIndex::finish(std::string_view deck_id) {
  if (!trigger_sql_) return {};
  auto st = conn_.prepare(std::string(kIndexDeck));
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  if (auto indexed = st->run(); !indexed) return indexed;
  auto restored = conn_.execute_batch(*trigger_sql_);
  if (restored) trigger_sql_.reset();
  return restored;
}

}  // namespace travik::packages
