// The read-only insights over the knowledge index.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/ai/store/kb_index_service.h"
#include "core/ai/store/placeholders.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/services/deck_audit_service.h"
#include "core/store/types/timestamp.h"

namespace travik::ai {

namespace {

using store::Connection;

constexpr double kMinusLnRecallTarget = 0.10536051565782628;  // -ln 0.9

// Recall probability now under the user's forgetting curve.
class RecallCurve {
 public:
  RecallCurve(double decay, std::int64_t now)
      : decay_(decay), factor_(std::exp(kMinusLnRecallTarget / decay) - 1.0), now_(now) {}

  double at(double stability, const std::optional<std::string_view>& last_review) const {
    if (!last_review || stability <= 0.0) return 1.0;
    auto seconds = parse_timestamp(*last_review);
    if (!seconds) return 1.0;
    const double days = static_cast<double>(std::max<std::int64_t>(now_ - *seconds, 0)) / 86400.0;
    if (days <= 0.0) return 1.0;
    return std::pow(1.0 + factor_ * days / stability, -decay_);
  }

 private:
  double decay_;
  double factor_;
  std::int64_t now_;
};

// Every insight walks the scope's cards by deck off idx_cards_deck_figures
// (never the card rows with their texts), each card's labels off
// idx_card_index_card_labels, and its answers off card_answer_totals.
constexpr std::string_view kAverageAnswerTime =
    "CASE WHEN t.timed_answers > 0 THEN CAST(t.answer_ms AS REAL) / t.timed_answers END";
constexpr std::string_view kInsightJoins =
    " FROM cards c INDEXED BY idx_cards_deck_figures"
    " JOIN card_index ci INDEXED BY idx_card_index_card_labels ON ci.card_id = c.id"
    " LEFT JOIN card_answer_totals t ON t.card_id = c.id WHERE c.deck_id IN (";

struct Group {
  std::string key;
  std::int32_t count = 0;
  double difficulty_sum = 0.0;
  double recall_sum = 0.0;
  double duration_sum = 0.0;
  std::int32_t with_duration = 0;
  std::int32_t weak = 0;
  std::int32_t fresh = 0;
};

// Looks groups up by a view of the row's key, without a copy.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using GroupMap = std::unordered_map<std::string, Group, KeyHash, std::equal_to<>>;

// One indexed card's figures, read once whichever groups it joins.
struct CardFigures {
  double difficulty = 0.0;
  double recall = 1.0;
  std::optional<double> duration;
  bool weak = false;
  bool fresh = false;
};

void fold(GroupMap& groups, std::string_view key, const CardFigures& card) {
  auto found = groups.find(key);
  if (found == groups.end()) found = groups.emplace(std::string(key), Group{std::string(key)}).first;
  Group& group = found->second;
  group.count += 1;
  group.difficulty_sum += card.difficulty;
  group.recall_sum += card.recall;
  if (card.duration) {
    group.duration_sum += *card.duration;
    group.with_duration += 1;
  }
  if (card.weak) group.weak += 1;
  if (card.fresh) group.fresh += 1;
}

// Most cards first, then key in byte order.
std::vector<Group> sorted_groups(GroupMap& groups) {
  std::vector<Group> out;
  out.reserve(groups.size());
  for (auto& [key, group] : groups) out.push_back(std::move(group));
  std::sort(out.begin(), out.end(), [](const Group& a, const Group& b) {
    return a.count != b.count ? a.count > b.count : a.key < b.key;
  });
  return out;
}

struct Groupings {
  std::vector<Group> topics;
  std::vector<Group> question_types;
};

// The indexed cards of the scope grouped by topic, by question type, or
// both in one walk over the cards.
Result<Groupings> grouped(Connection conn, std::string_view user_id, const std::optional<std::string>& scope,
                          std::int64_t now, bool by_topic, bool by_type) {
  const RecallCurve curve(store::PrefsRepo(conn).decay_w20(user_id), now);
  auto decks = KbIndexService::scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  if (decks->empty()) return Groupings{};
  const std::string keyed = by_topic && by_type ? "(ci.topic IS NOT NULL OR ci.question_type IS NOT NULL)"
                            : by_topic          ? "ci.topic IS NOT NULL"
                                                : "ci.question_type IS NOT NULL";
  std::string sql = "SELECT ci.topic, ci.question_type, c.difficulty, c.stability, c.last_review, c.lapses, c.is_leech, " +
                    std::string(kAverageAnswerTime) + ", c.card_state" + std::string(kInsightJoins) +
                    anonymous_placeholders(decks->size()) + ") AND " + keyed;
  auto st = conn.prepare(sql);
  if (!st) return fail(st.error());
  for (std::size_t i = 0; i < decks->size(); ++i) st->bind(static_cast<int>(i + 1), (*decks)[i]);
  // Rows are folded into their groups as they are read: a walk over every
  // indexed card copies none of their texts.
  GroupMap topics;
  GroupMap types;
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    if (!*more) break;
    store::Row row = st->row();
    const CardFigures card{
        .difficulty = row.real(2),
        .recall = curve.at(row.real(3), row.optional_text_view(4)),
        .duration = row.optional_real(7),
        .weak = row.int32(5) > 3 || row.int32(6) != 0,
        .fresh = row.text_view(8) == "new",
    };
    if (by_topic && !row.is_null(0)) fold(topics, row.text_view(0), card);
    if (by_type && !row.is_null(1)) fold(types, row.text_view(1), card);
    if (auto status = st->row_status(row); !status) return fail(status.error());
  }
  return Groupings{sorted_groups(topics), sorted_groups(types)};
}

double mean(double sum, std::int32_t count) { return count == 0 ? 0.0 : sum / count; }

std::vector<TopicInsight> topic_rows(const std::vector<Group>& groups) {
  std::vector<TopicInsight> insights;
  insights.reserve(groups.size());
  for (const Group& g : groups) {
    insights.push_back({g.key, g.count, mean(g.difficulty_sum, g.count), mean(g.recall_sum, g.count),
                        mean(g.duration_sum, g.with_duration), g.weak, g.fresh});
  }
  return insights;
}

std::vector<QuestionTypeInsight> question_type_rows(const std::vector<Group>& groups) {
  std::vector<QuestionTypeInsight> insights;
  insights.reserve(groups.size());
  for (const Group& g : groups) {
    insights.push_back({g.key, g.count, mean(g.difficulty_sum, g.count), mean(g.recall_sum, g.count),
                        mean(g.duration_sum, g.with_duration), g.weak});
  }
  return insights;
}

}  // namespace

Result<std::vector<TopicInsight>> KbIndexService::topic_insights(Connection conn, std::string_view user_id,
                                                                 const std::optional<std::string>& scope,
                                                                 std::int64_t now) {
  auto groups = grouped(conn, user_id, scope, now, true, false);
  if (!groups) return fail(groups.error());
  return topic_rows(groups->topics);
}

Result<std::vector<QuestionTypeInsight>> KbIndexService::question_type_insights(
    Connection conn, std::string_view user_id, const std::optional<std::string>& scope, std::int64_t now) {
  auto groups = grouped(conn, user_id, scope, now, false, true);
  if (!groups) return fail(groups.error());
  return question_type_rows(groups->question_types);
}

Result<TileInsights> KbIndexService::tile_insights(Connection conn, std::string_view user_id,
                                                   const std::optional<std::string>& scope, std::int64_t now) {
  auto groups = grouped(conn, user_id, scope, now, true, true);
  if (!groups) return fail(groups.error());
  return TileInsights{topic_rows(groups->topics), question_type_rows(groups->question_types)};
}

Result<std::vector<FormulaCard>> KbIndexService::hard_formula_cards(Connection conn, std::string_view user_id,
                                                                    const std::optional<std::string>& scope,
                                                                    std::int32_t limit, std::int64_t now) {
  const RecallCurve curve(store::PrefsRepo(conn).decay_w20(user_id), now);
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  if (decks->empty()) return std::vector<FormulaCard>{};
  // The hardest are chosen off the figures; only their fronts are read.
  auto st = conn.prepare(
      "SELECT k.id, f.front_content, k.difficulty, k.stability, k.last_review, k.answer_ms FROM ("
      "SELECT c.id, c.difficulty, c.stability, c.last_review, c.lapses, COALESCE(t.answer_ms, 0) AS answer_ms" +
      std::string(kInsightJoins) + anonymous_placeholders(decks->size()) +
      ") AND ci.has_formula = 1 ORDER BY c.difficulty DESC, c.lapses DESC LIMIT ?) k "
      "JOIN cards f ON f.id = k.id ORDER BY k.difficulty DESC, k.lapses DESC");
  if (!st) return fail(st.error());
  int index = 0;
  for (const std::string& deck : *decks) st->bind(++index, deck);
  st->bind(++index, static_cast<std::int64_t>(std::max(limit, 0)));
  return st->collect<FormulaCard>([&](store::Row& row) {
    std::string id = row.text(0);
    std::string front = store::text_excerpt(row.text(1));
    double difficulty = row.real(2);
    double stability = row.real(3);
    auto last_review = row.optional_text(4);
    return FormulaCard{std::move(id), std::move(front), difficulty, curve.at(stability, last_review), row.int64(5)};
  });
}

Result<std::vector<std::string>> KbIndexService::search_card_ids(Connection conn, std::string_view user_id,
                                                                 const std::optional<std::string>& scope,
                                                                 const std::optional<std::string>& topic,
                                                                 const std::optional<std::string>& question_type,
                                                                 std::optional<bool> has_formula, bool untagged_only) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks || decks->empty()) return decks;
  std::string sql = "SELECT ci.card_id FROM card_index ci JOIN cards c ON c.id = ci.card_id WHERE c.deck_id IN (" +
                    anonymous_placeholders(decks->size()) + ")";
  std::size_t next = decks->size() + 1;
  if (topic) sql += " AND ci.topic = ?" + std::to_string(next++);
  if (question_type) sql += " AND ci.question_type = ?" + std::to_string(next++);
  if (has_formula) sql += " AND ci.has_formula = ?" + std::to_string(next++);
  if (untagged_only) sql += " AND ci.topic IS NULL";
  auto st = conn.prepare(sql);
  if (!st) return fail(st.error());
  int index = 0;
  for (const std::string& deck : *decks) st->bind(++index, deck);
  if (topic) st->bind(++index, *topic);
  if (question_type) st->bind(++index, *question_type);
  if (has_formula) st->bind(++index, *has_formula);
  return st->collect<std::string>([](store::Row& row) { return row.text(0); });
}

}  // namespace travik::ai
