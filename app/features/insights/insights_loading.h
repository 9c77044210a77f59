// The insights tab's loads as they run on a worker: the tiles' reads of the
// knowledge index, and the week's retention forecast.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "insights_core.h"

namespace travik::features::insights {

inline constexpr int32_t kFormulaCardLimit = 3;
inline constexpr uint32_t kForecastDays = 7;

struct TileData {
  facade::FfiKbIndexStatus status;
  std::vector<facade::FfiTopicInsight> topics;
  std::vector<facade::FfiQuestionTypeInsight> question_types;
  std::vector<facade::FfiFormulaCard> formula_cards;
};

// Status, topics, question types and formula cards. The status is the whole
// library's: the tiles' own walk gives it when they show the library, a
// read of its own when they show one deck. The first failure fails the load
// with its text.
CoreResult<TileData> gather_tiles(InsightsCore& core, const std::string& user_id,
                                  const std::optional<std::string>& scope);

}  // namespace travik::features::insights
