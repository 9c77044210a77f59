// One walk over a scope's cards that gathers what the insights show: the
// cards grouped by topic and by question type, the hardest formula cards,
// and the scope's index status. Internal to the knowledge index's reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/store/kb_index_service.h"

namespace travik::ai {

// What a walk gathers; each part only when asked for.
struct WalkWants {
  bool by_topic = false;
  bool by_type = false;
  std::int32_t formula_limit = 0;
};

// The figures of the cards under one topic or question type.
struct CardGroup {
  std::string key;
  std::int32_t count = 0;
  double difficulty_sum = 0.0;
  double recall_sum = 0.0;
  double duration_sum = 0.0;  // of each card's mean answer time
  std::int32_t with_duration = 0;
  std::int32_t weak = 0;
  std::int32_t fresh = 0;
};

// A formula card kept for the hardest list; its front is read afterwards.
struct HardFormulaCard {
  std::string card_id;
  double difficulty = 0.0;
  double recall = 1.0;
  std::int64_t answer_ms = 0;
};

struct ScopeWalkResult {
  std::vector<CardGroup> topics;          // most cards first, then key in byte order
  std::vector<CardGroup> question_types;  // likewise
  std::vector<HardFormulaCard> hardest_formulas;
  KbIndexStatus status;
};

// Walks every card of the user's decks in scope once, recall taken at `now`
// (Unix seconds).
Result<ScopeWalkResult> walk_scope(store::Connection conn, std::string_view user_id,
                                   const std::optional<std::string>& scope, std::int64_t now, const WalkWants& wants);

}  // namespace travik::ai
