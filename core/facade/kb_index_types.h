// The facade records of the knowledge index: its progress, one labelling
// step, and the statistics and lists read from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::facade {

struct FfiKbIndexStatus {
  std::int32_t indexed = 0;  // the user's cards with a topic
  std::int32_t total = 0;    // the user's cards
  bool in_progress = false;  // indexed < total

  bool operator==(const FfiKbIndexStatus&) const = default;
};

struct FfiKbIndexStepResult {
  std::uint32_t applied = 0;    // labels written by the step
  std::uint32_t remaining = 0;  // unlabelled cards left in scope; 0 when there was nothing to do
  // "transient" (the gateway kept failing with passing errors) or "budget";
  // absent when the step ran normally.
  std::optional<std::string> halt_reason;

  bool operator==(const FfiKbIndexStepResult&) const = default;
};

struct FfiTopicInsight {
  std::string topic;
  std::int32_t card_count = 0;
  double avg_difficulty = 0.0;
  double avg_retrievability = 0.0;  // cards never reviewed count 1.0
  double avg_time_ms = 0.0;         // over cards with timed reviews; 0 when none
  std::int32_t weak_count = 0;      // more than 3 lapses, or a leech
  std::int32_t new_count = 0;

  bool operator==(const FfiTopicInsight&) const = default;
};

struct FfiQuestionTypeInsight {
  std::string question_type;
  std::int32_t card_count = 0;
  double avg_difficulty = 0.0;
  double avg_retrievability = 0.0;
  double avg_time_ms = 0.0;
  std::int32_t weak_count = 0;

  bool operator==(const FfiQuestionTypeInsight&) const = default;
};

struct FfiFormulaCard {
  std::string card_id;
  std::string front;  // plain text, at most 120 characters
  double difficulty = 0.0;
  double retrievability = 1.0;
  std::int64_t total_time_ms = 0;

  bool operator==(const FfiFormulaCard&) const = default;
};

// Everything the overview tiles show of a scope.
struct FfiTileInsights {
  std::vector<FfiTopicInsight> topics;
  std::vector<FfiQuestionTypeInsight> question_types;
  std::vector<FfiFormulaCard> formula_cards;  // the hardest, as get_hard_formula_cards gives them
  FfiKbIndexStatus status;                    // of the scope: its cards, and those with a topic

  bool operator==(const FfiTileInsights&) const = default;
};

}  // namespace travik::facade
