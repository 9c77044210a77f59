// Reading the knowledge index: statistics per topic and per question type,
// card ids by label, and the hardest formula cards. Synchronous, one store
// call under the database mutex each; retrievability is taken at the
// database clock's current second.

#include "core/ai/store/kb_index_service.h"
#include "core/facade/travik_database.h"

namespace travik::facade {
namespace {

// Takes the rows by rvalue so that each topic string is moved out rather than copied; the numbers
// are copied. Order and count are kept, so no rows give an empty list. The topics of
// get_tile_insights pass through here too.
std::vector<FfiTopicInsight> topic_rows(std::vector<ai::TopicInsight>&& rows) {
  std::vector<FfiTopicInsight> insights;
  insights.reserve(rows.size());
  for (auto& row : rows) {
    // The fields are filled by position, so a change to the field order of FfiTopicInsight has to
    // be matched here; swapped neighbours of the same type would still compile.
    insights.push_back({std::move(row.topic), row.card_count, row.avg_difficulty, row.avg_retrievability,
                        row.avg_time_ms, row.weak_count, row.new_count});
  }
  return insights;
}

// Works like topic_rows, except that a question type carries no count of new cards.
std::vector<FfiQuestionTypeInsight> question_type_rows(std::vector<ai::QuestionTypeInsight>&& rows) {
  std::vector<FfiQuestionTypeInsight> insights;
  insights.reserve(rows.size());
  for (auto& row : rows) {
    insights.push_back({std::move(row.question_type), row.card_count, row.avg_difficulty, row.avg_retrievability,
                        row.avg_time_ms, row.weak_count});
  }
  return insights;
}

// Shared by get_tile_insights and get_hard_formula_cards, so both hand out formula cards in the
// same shape and in the order the index service gave them.
std::vector<FfiFormulaCard> formula_rows(std::vector<ai::FormulaCard>&& rows) {
  std::vector<FfiFormulaCard> cards;
  cards.reserve(rows.size());
  for (auto& row : rows) {
    cards.push_back(
        {std::move(row.card_id), std::move(row.front), row.difficulty, row.retrievability, row.total_time_ms});
  }
  return cards;
}

}  // namespace

FfiResult<std::vector<FfiTopicInsight>> TravikDatabase::get_topic_insights(const std::string& user_id,
                                                                           const std::optional<std::string>& scope) {
  // The return type is spelled out because the two returns have different types, a failure and a
  // plain vector, and both must convert to FfiResult.
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiTopicInsight>> {
    auto rows = ai::KbIndexService::topic_insights(conn, user_id, scope, clock().unix_now_seconds());
    if (!rows) return ffi_fail(FfiError::from(rows.error()));
    return topic_rows(std::move(*rows));
  });
}

FfiResult<std::vector<FfiQuestionTypeInsight>> TravikDatabase::get_question_type_insights(
    const std::string& user_id, const std::optional<std::string>& scope) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiQuestionTypeInsight>> {
    auto rows = ai::KbIndexService::question_type_insights(conn, user_id, scope, clock().unix_now_seconds());
    if (!rows) return ffi_fail(FfiError::from(rows.error()));
    return question_type_rows(std::move(*rows));
  });
}

// Gathers in one store call what the separate queries return, plus the indexing progress, so the
// caller gets all four parts from a single turn at the database.
FfiResult<FfiTileInsights> TravikDatabase::get_tile_insights(const std::string& user_id,
                                                             const std::optional<std::string>& scope,
                                                             std::int32_t formula_limit) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiTileInsights> {
    auto tiles = ai::KbIndexService::tile_insights(conn, user_id, scope, clock().unix_now_seconds(), formula_limit);
    if (!tiles) return ffi_fail(FfiError::from(tiles.error()));
    // A reference into tiles, still valid below because only the three lists are moved out of
    // tiles, not its status.
    const ai::KbIndexStatus& status = tiles->status;
    return FfiTileInsights{topic_rows(std::move(tiles->topics)), question_type_rows(std::move(tiles->question_types)),
                           formula_rows(std::move(tiles->formula_cards)),
                           FfiKbIndexStatus{status.indexed, status.total, status.in_progress}};
  });
}

FfiResult<std::vector<std::string>> TravikDatabase::search_card_ids_by_index(
    const std::string& user_id, const std::optional<std::string>& scope, const std::optional<std::string>& topic,
    const std::optional<std::string>& question_type, std::optional<bool> has_formula, bool untagged_only) {
  // The ids need no conversion, so lift turns the store result into the facade result directly.
  // The filters are passed on as given, an unset one as an empty optional.
  return with_store([&](store::Connection conn) {
    return lift(
        ai::KbIndexService::search_card_ids(conn, user_id, scope, topic, question_type, has_formula, untagged_only));
  });
}

FfiResult<std::vector<FfiFormulaCard>> TravikDatabase::get_hard_formula_cards(const std::string& user_id,
                                                                              const std::optional<std::string>& scope,
                                                                              std::int32_t limit) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiFormulaCard>> {
    // The limit comes before the time here, while tile_insights takes the time first; keep this in
    // mind when copying one call from the other.
    auto rows = ai::KbIndexService::hard_formula_cards(conn, user_id, scope, limit, clock().unix_now_seconds());
    if (!rows) return ffi_fail(FfiError::from(rows.error()));
    return formula_rows(std::move(*rows));
  });
}

}  // namespace travik::facade
