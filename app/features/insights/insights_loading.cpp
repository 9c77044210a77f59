#include "insights_loading.h"

namespace travik::features::insights {

CoreResult<TileData> gather_tiles(InsightsCore& core, const std::string& user_id,
                                  const std::optional<std::string>& scope) {
  TileData data;
  auto status = core.kb_index_status(user_id);
  if (!status) return std::unexpected(status.error());
  data.status = *status;
  auto topics = core.topic_insights(user_id, scope);
  if (!topics) return std::unexpected(topics.error());
  data.topics = std::move(*topics);
  auto types = core.question_type_insights(user_id, scope);
  if (!types) return std::unexpected(types.error());
  data.question_types = std::move(*types);
  auto formulas = core.hard_formula_cards(user_id, scope, kFormulaCardLimit);
  if (!formulas) return std::unexpected(formulas.error());
  data.formula_cards = std::move(*formulas);
  return data;
}

}  // namespace travik::features::insights
