#include "core/packages/services/deferred_answer_totals.h"

namespace travik::packages {
namespace {

constexpr std::string_view kTriggerSql =
    "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'reviews_count_answer' AND tbl_name = 'reviews'";
// A card without reviews gets no row, as the trigger would leave it.
constexpr std::string_view kRecount =
    "INSERT OR REPLACE INTO card_answer_totals (card_id, answers, timed_answers, answer_ms) "
    "SELECT card_id, COUNT(*), COUNT(duration_ms), COALESCE(SUM(duration_ms), 0) FROM reviews "
    "WHERE card_id = ?1 GROUP BY card_id";

}  // namespace

Result<DeferredAnswerTotals> DeferredAnswerTotals::begin(store::Connection conn) {
  auto st = conn.prepare(std::string(kTriggerSql));
  if (!st) return fail(st.error());
  auto sql = st->scalar_optional_text();
  if (!sql) return fail(sql.error());
  if (!*sql) return DeferredAnswerTotals(conn, std::nullopt);
  if (auto dropped = conn.execute_batch("DROP TRIGGER reviews_count_answer"); !dropped) return fail(dropped.error());
  return DeferredAnswerTotals(conn, std::move(*sql));
}

Status DeferredAnswerTotals::finish(const std::vector<std::string_view>& card_ids) {
  if (!trigger_sql_) return {};
  auto st = conn_.prepare(std::string(kRecount));
  if (!st) return fail(st.error());
  for (std::string_view card_id : card_ids) {
    st->reset();
    st->bind(1, card_id);
    if (auto counted = st->run(); !counted) return counted;
  }
  auto restored = conn_.execute_batch(*trigger_sql_);
  if (restored) trigger_sql_.reset();
  return restored;
}

}  // namespace travik::packages
