// The overview panel's picks from the knowledge index and the weak-spots
// report: the hardest and easiest topic or deck, the struggling question
// type, and which of them fill the panel's slots; and the texts of their
// rows. Pure functions; no Qt, no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/facade/audit_types.h"
#include "core/facade/kb_index_types.h"

namespace travik::features::insights {

// Topics need more than 4 cards; ties keep the core's order. A difficulty
// that is not a number sorts as the easiest possible.
std::optional<facade::FfiTopicInsight> hardest_topic(const std::vector<facade::FfiTopicInsight>& topics);
std::optional<facade::FfiTopicInsight> easiest_topic(const std::vector<facade::FfiTopicInsight>& topics);
// Decks need a card; the largest (smallest) weak share wins, ties to the earlier.
std::optional<facade::FfiDeckWeakness> hardest_deck(const std::vector<facade::FfiDeckWeakness>& decks);
std::optional<facade::FfiDeckWeakness> easiest_deck(const std::vector<facade::FfiDeckWeakness>& decks);
// Types need more than 2 cards and an index with something in it.
std::optional<facade::FfiQuestionTypeInsight> struggling_question_type(
    const std::vector<facade::FfiQuestionTypeInsight>& types, const std::optional<facade::FfiKbIndexStatus>& status);

// One badge row of the panel.
struct TileRow {
  enum class Kind { Topic, Deck, QuestionType };
  Kind kind = Kind::Topic;
  std::string badge;         // "HARDEST TOPIC"
  std::string tint;          // "danger", "success" or "warning"
  std::string name;          // shown on one line
  std::string numbers;       // "12 cards · 63% recall"
  std::string filter_value;  // the topic, deck id or question type as the core sent it
  std::string accessible_label;
  std::string accessible_hint;

  bool operator==(const TileRow&) const = default;
};

struct TileInputs {
  std::vector<facade::FfiTopicInsight> topics;
  std::vector<facade::FfiQuestionTypeInsight> question_types;
  std::vector<facade::FfiDeckWeakness> weak_decks;
  std::optional<facade::FfiKbIndexStatus> status;
};

// The hardest slot, the easiest slot and the struggling question type, in
// that order, each only when it has something to show.
std::vector<TileRow> tile_rows(const TileInputs& inputs);

// "loading" (a load runs and nothing arrived yet), "tiles" or "empty".
std::string tile_state(const TileInputs& inputs, bool loading, bool has_formula_cards);

// A formula card's row: "Difficulty 7.3/10 · 40% recall".
struct FormulaRow {
  std::string card_id;
  std::string text;
  std::string numbers;
  std::string accessible_label;

  bool operator==(const FormulaRow&) const = default;
};
FormulaRow formula_row(const facade::FfiFormulaCard& card);

// A 0..1 value as a whole percent, halves away from zero: "63%"; "—" when
// the value is not a finite number.
std::string percent_text(double fraction);
// "%.1f" with a decimal point in every locale; "—" when not finite.
std::string one_decimal(double value);
// Each space-separated word with a capital first letter and the rest lower
// case (ASCII letters; other bytes as they are).
std::string capitalized_words(const std::string& text);

}  // namespace travik::features::insights
