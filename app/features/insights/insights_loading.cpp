/*
 * Collects what the tiles show on one worker, copying the status and moving the lists out of the
 * core's answer.
 */
#include "insights_loading.h"

namespace travik::features::insights {

CoreResult<TileData> gather_tiles(InsightsCore& core, const std::string& user_id,
                                  const std::optional<std::string>& scope) {
  auto tiles = core.tile_insights(user_id, scope, kFormulaCardLimit);
  if (!tiles) return std::unexpected(tiles.error());
  TileData data;
  data.status = tiles->status;
  // With a scope, tiles->status counts that deck alone, so the library's status is read separately
  // and replaces it.
  if (scope) {
    auto library = core.kb_index_status(user_id);
    if (!library) return std::unexpected(library.error());
    data.status = *library;
  }
  data.topics = std::move(tiles->topics);
  data.question_types = std::move(tiles->question_types);
  data.formula_cards = std::move(tiles->formula_cards);
  return data;
}

}  // namespace travik::features::insights
