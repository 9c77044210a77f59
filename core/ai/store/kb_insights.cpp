// The read-only insights over the knowledge index.
#include "core/ai/store/kb_index_service.h"
#include "core/ai/store/placeholders.h"
#include "core/ai/store/scope_walk.h"
#include "core/store/services/deck_audit_service.h"

namespace travik::ai {

namespace {

using store::Connection;

// The kept cards with their fronts, read by id.
Result<std::vector<FormulaCard>> with_fronts(Connection conn, std::vector<HardFormulaCard> kept) {
  // Runs one lookup per kept card, so the cost follows the formula limit and not the size of the
  // scope. The order of the kept cards is preserved, and one failed lookup fails the whole list.
  std::vector<FormulaCard> cards;
  cards.reserve(kept.size());
  for (HardFormulaCard& card : kept) {
    auto front = store::front_excerpt(conn, card.card_id, store::ExcerptCut::Bare);
    if (!front) return fail(front.error());
    // The id is moved out only now, after the lookup above has used it.
    cards.push_back(
        FormulaCard{std::move(card.card_id), std::move(*front), card.difficulty, card.recall, card.answer_ms});
  }
  return cards;
}

// The zero check keeps an empty group from giving NaN. A sum of 12.0 over 5 cards gives 2.4.
double mean(double sum, std::int32_t count) { return count == 0 ? 0.0 : sum / count; }

// Keeps the order in which the walk delivered the groups. The values are placed by position, so
// reordering the fields of TopicInsight would swap averages without a compile error.
std::vector<TopicInsight> topic_rows(const std::vector<CardGroup>& groups) {
  std::vector<TopicInsight> insights;
  insights.reserve(groups.size());
  for (const CardGroup& g : groups) {
    // Time is averaged over the cards that have one, not over the group: 20000 ms from 4 of 10
    // cards gives 5000, not 2000.
    insights.push_back({g.key, g.count, mean(g.difficulty_sum, g.count), mean(g.recall_sum, g.count),
                        mean(g.duration_sum, g.with_duration), g.weak, g.fresh});
  }
  return insights;
}

// Fills its struct by position as topic_rows does, but without the count of fresh cards, which
// QuestionTypeInsight has no field for.
std::vector<QuestionTypeInsight> question_type_rows(const std::vector<CardGroup>& groups) {
  std::vector<QuestionTypeInsight> insights;
  insights.reserve(groups.size());
  for (const CardGroup& g : groups) {
    insights.push_back({g.key, g.count, mean(g.difficulty_sum, g.count), mean(g.recall_sum, g.count),
                        mean(g.duration_sum, g.with_duration), g.weak});
  }
  return insights;
}

}  // namespace

Result<std::vector<TopicInsight>> KbIndexService::topic_insights(Connection conn, std::string_view user_id,
                                                                 const std::optional<std::string>& scope,
                                                                 std::int64_t now) {
  // Asks the walk for the topic groups alone; the other wants keep their defaults.
  auto walked = walk_scope(conn, user_id, scope, now, WalkWants{.by_topic = true});
  if (!walked) return fail(walked.error());
  return topic_rows(walked->topics);
}

Result<std::vector<QuestionTypeInsight>> KbIndexService::question_type_insights(Connection conn,
                                                                                std::string_view user_id,
                                                                                const std::optional<std::string>& scope,
                                                                                std::int64_t now) {
  auto walked = walk_scope(conn, user_id, scope, now, WalkWants{.by_type = true});
  if (!walked) return fail(walked.error());
  return question_type_rows(walked->question_types);
}

// Topics, question types, formula cards and status come from the same walk, so they are computed
// over one reading of the scope. Only the fronts are fetched afterwards, by id.
Result<TileInsights> KbIndexService::tile_insights(Connection conn, std::string_view user_id,
                                                   const std::optional<std::string>& scope, std::int64_t now,
                                                   std::int32_t formula_limit) {
  auto walked = walk_scope(conn, user_id, scope, now,
                           WalkWants{.by_topic = true, .by_type = true, .formula_limit = formula_limit});
  if (!walked) return fail(walked.error());
  // Moves just this one member out of the walk result; the groups and the status are still read
  // from it below.
  auto formulas = with_fronts(conn, std::move(walked->hardest_formulas));
  if (!formulas) return fail(formulas.error());
  return TileInsights{topic_rows(walked->topics), question_type_rows(walked->question_types), std::move(*formulas),
                      walked->status};
}

// Here the limit comes before the time, the reverse of tile_insights. Both are integers, so
// swapped arguments would still compile.
Result<std::vector<FormulaCard>> KbIndexService::hard_formula_cards(Connection conn, std::string_view user_id,
                                                                    const std::optional<std::string>& scope,
                                                                    std::int32_t limit, std::int64_t now) {
  auto walked = walk_scope(conn, user_id, scope, now, WalkWants{.formula_limit = limit});
  if (!walked) return fail(walked.error());
  return with_fronts(conn, std::move(walked->hardest_formulas));
}

// Builds the statement from the filters that were given, then binds their values in a second pass.
Result<std::vector<std::string>> KbIndexService::search_card_ids(Connection conn, std::string_view user_id,
                                                                 const std::optional<std::string>& scope,
                                                                 const std::optional<std::string>& topic,
                                                                 const std::optional<std::string>& question_type,
                                                                 std::optional<bool> has_formula, bool untagged_only) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks || decks->empty()) return decks;
  // A bare ? takes the number after the highest one used so far, so the deck ids occupy 1 to n and
  // the numbered filters can continue from n + 1. With three decks, a topic and a formula filter
  // become ?4 and ?5.
  std::string sql = "SELECT ci.card_id FROM card_index ci JOIN cards c ON c.id = ci.card_id WHERE c.deck_id IN (" +
                    anonymous_placeholders(decks->size()) + ")";
  std::size_t next = decks->size() + 1;
  if (topic) sql += " AND ci.topic = ?" + std::to_string(next++);
  if (question_type) sql += " AND ci.question_type = ?" + std::to_string(next++);
  if (has_formula) sql += " AND ci.has_formula = ?" + std::to_string(next++);
  // Takes no parameter, so it has no line in the binding pass. Together with a topic filter it
  // matches nothing, since a topic cannot both equal a value and be NULL.
  if (untagged_only) sql += " AND ci.topic IS NULL";
  auto st = conn.prepare(sql);
  if (!st) return fail(st.error());
  // The binds must repeat the order of the conditions above. A new filter with a value needs a
  // line in both places, at the same position.
  int index = 0;
  for (const std::string& deck : *decks) st->bind(++index, deck);
  if (topic) st->bind(++index, *topic);
  if (question_type) st->bind(++index, *question_type);
  if (has_formula) st->bind(++index, *has_formula);
  return st->collect<std::string>([](store::Row& row) { return row.text(0); });
}

}  // namespace travik::ai
