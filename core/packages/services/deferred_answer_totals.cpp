/*
 * Replaces per-review counting with one recount per card when a bulk write ends. begin() sets the
 * counting trigger aside, the caller writes its reviews, and finish() recounts before it restores
 * the trigger.
 */
#include "core/packages/services/deferred_answer_totals.h"

namespace travik::packages {
namespace {

// A card without reviews gets no row, as the trigger would leave it.
constexpr std::string_view kRecount =
    "INSERT OR REPLACE INTO card_answer_totals (card_id, answers, timed_answers, answer_ms) "
    "SELECT card_id, COUNT(*), COUNT(duration_ms), COALESCE(SUM(duration_ms), 0) FROM reviews "
    "WHERE card_id = ?1 GROUP BY card_id";

}  // namespace

Result<DeferredAnswerTotals> DeferredAnswerTotals::begin(store::Connection conn) {
  auto trigger = SetAsideTrigger::begin(conn, "reviews_count_answer", "reviews");
  if (!trigger) return fail(trigger.error());
  return DeferredAnswerTotals(conn, std::move(*trigger));
}

Status DeferredAnswerTotals::finish(const std::vector<std::string_view>& card_ids) {
  if (!trigger_.active()) return {};
  auto st = conn_.prepare(std::string(kRecount));
  if (!st) return fail(st.error());
  // One prepared statement serves all cards. An error returns before the trigger is restored, so
  // the caller must then roll the transaction back.
  for (std::string_view card_id : card_ids) {
    st->reset();
    st->bind(1, card_id);
    if (auto counted = st->run(); !counted) return counted;
  }
  return trigger_.restore();
}

}  // namespace travik::packages
