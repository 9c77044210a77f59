// The knowledge index (`card_index`): one row per card with the topic and
// question type a language model gave it, kept in step with the cards by
// content hash. Every operation works on one user's decks, optionally one
// deck and its sub-decks (the scope); a scope naming no deck of the user
// gives the empty result. The labelling step itself (model call, retries)
// belongs to the caller, which holds the database lock only around these
// calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/kb_index.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

// A card offered to the model: its id and the front as a short plain-text
// excerpt.
using KbBatchCard = KbCard;

inline constexpr std::size_t kKbBatchSize = 40;

struct KbIndexStatus {
  std::int32_t indexed = 0;  // labelled cards in scope
  std::int32_t total = 0;    // cards in scope, with or without an index row
  bool in_progress = false;  // indexed < total
};

struct TopicInsight {
  std::string topic;
  std::int32_t card_count = 0;
  double avg_difficulty = 0.0;
  double avg_retrievability = 0.0;
  double avg_time_ms = 0.0;     // over the cards with reviews; 0 when none has one
  std::int32_t weak_count = 0;  // more than 3 lapses, or a leech
  std::int32_t new_count = 0;
};

struct QuestionTypeInsight {
  std::string question_type;
  std::int32_t card_count = 0;
  double avg_difficulty = 0.0;
  double avg_retrievability = 0.0;
  double avg_time_ms = 0.0;
  std::int32_t weak_count = 0;
};

struct FormulaCard {
  std::string card_id;
  std::string front;  // plain-text excerpt
  double difficulty = 0.0;
  double retrievability = 1.0;
  std::int64_t total_time_ms = 0;
};

// Everything the overview shows of a scope, read in one walk.
struct TileInsights {
  std::vector<TopicInsight> topics;
  std::vector<QuestionTypeInsight> question_types;
  std::vector<FormulaCard> formula_cards;  // the hardest, as hard_formula_cards gives them
  KbIndexStatus status;                    // of the scope, as status gives it
};

class KbIndexService {
 public:
  // The user's decks in scope: all of them, or the scope deck and its
  // descendants that belong to the user.
  static Result<std::vector<std::string>> scope_deck_ids(store::Connection conn, std::string_view user_id,
                                                         const std::optional<std::string>& scope);

  // Gives every card in scope an index row and clears the label of rows
  // whose card changed (or that have no topic), refreshing the formula flag.
  // Rows keep their owner. One transaction.
  static Status sync_scope(store::Connection conn, std::string_view user_id, const std::optional<std::string>& scope);

  // Names of the user's five largest top-level decks, joined by ", ".
  static Result<std::string> collection_deck_path_hint(store::Connection conn, std::string_view user_id);

  // The most used topics in scope, most cards first.
  static Result<std::vector<std::string>> top_topics(store::Connection conn, std::string_view user_id,
                                                     const std::optional<std::string>& scope, std::uint32_t limit);

  // Up to 40 of the user's unlabelled rows in scope, in no promised order.
  static Result<std::vector<KbBatchCard>> select_batch(store::Connection conn, std::string_view user_id,
                                                       const std::optional<std::string>& scope);

  // Stores the labels of batch cards (others are ignored) with one
  // "YYYY-MM-DDTHH:MM:SSZ" time, `now` (UTC) to the second, in one
  // transaction; returns rows labelled.
  static Result<std::uint32_t> apply_labels(store::Connection conn, std::string_view user_id,
                                            const std::set<std::string>& batch_ids,
                                            const std::map<std::string, KbLabel>& labels, CivilDateTime now);

  static Result<std::uint32_t> remaining_count(store::Connection conn, std::string_view user_id,
                                               const std::optional<std::string>& scope);

  static Result<KbIndexStatus> status(store::Connection conn, std::string_view user_id,
                                      const std::optional<std::string>& scope);

  // ---- insights (`now` in Unix seconds) ---------------------------------
  // Per topic (exact text), most cards first, then topic in byte order.
  static Result<std::vector<TopicInsight>> topic_insights(store::Connection conn, std::string_view user_id,
                                                          const std::optional<std::string>& scope, std::int64_t now);
  static Result<std::vector<QuestionTypeInsight>> question_type_insights(store::Connection conn,
                                                                         std::string_view user_id,
                                                                         const std::optional<std::string>& scope,
                                                                         std::int64_t now);
  // The two reads above, the `formula_limit` hardest formula cards and the
  // scope's status, in one walk over the scope's cards.
  static Result<TileInsights> tile_insights(store::Connection conn, std::string_view user_id,
                                            const std::optional<std::string>& scope, std::int64_t now,
                                            std::int32_t formula_limit);
  // Formula cards, hardest first (difficulty, then lapses); a limit below 1
  // gives none.
  static Result<std::vector<FormulaCard>> hard_formula_cards(store::Connection conn, std::string_view user_id,
                                                             const std::optional<std::string>& scope,
                                                             std::int32_t limit, std::int64_t now);
  // Ids of indexed cards in scope matching every filter given.
  static Result<std::vector<std::string>> search_card_ids(store::Connection conn, std::string_view user_id,
                                                          const std::optional<std::string>& scope,
                                                          const std::optional<std::string>& topic,
                                                          const std::optional<std::string>& question_type,
                                                          std::optional<bool> has_formula, bool untagged_only);
};

}  // namespace travik::ai
