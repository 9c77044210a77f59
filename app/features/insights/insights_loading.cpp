#include "insights_loading.h"

namespace travik::features::insights {

CoreResult<TileData> gather_tiles(InsightsCore& core, const std::string& user_id,
                                  const std::optional<std::string>& scope) {
  TileData data;
  auto status = core.kb_index_status(user_id);
  if (!status) return std::unexpected(status.error());
  data.status = *status;
  auto tiles = core.tile_insights(user_id, scope);
  if (!tiles) return std::unexpected(tiles.error());
  data.topics = std::move(tiles->topics);
  data.question_types = std::move(tiles->question_types);
  auto formulas = core.hard_formula_cards(user_id, scope, kFormulaCardLimit);
  if (!formulas) return std::unexpected(formulas.error());
  data.formula_cards = std::move(*formulas);
  return data;
}

}  // namespace travik::features::insights
