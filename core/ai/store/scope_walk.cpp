#include "core/ai/store/scope_walk.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/ai/store/placeholders.h"
#include "core/srs/fsrs.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/types/timestamp.h"

namespace travik::ai {

namespace {

using store::Connection;

// Recall probability now under the user's forgetting curve.
class RecallCurve {
 public:
  RecallCurve(double decay, std::int64_t now) : decay_(decay), factor_(srs::forgetting_factor(decay)), now_(now) {}

  double at(double stability, const std::optional<std::string_view>& last_review) const {
    if (!last_review) return 1.0;
    auto seconds = parse_timestamp(*last_review);
    if (!seconds) return 1.0;
    const double days = static_cast<double>(std::max<std::int64_t>(now_ - *seconds, 0)) / 86400.0;
    return srs::retrievability(days, stability, decay_, factor_);
  }

 private:
  double decay_;
  double factor_;
  std::int64_t now_;
};

// Looks entries up by a view of a key, without a copy.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

template <class Value>
using TextKeyed = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// One card as the walk sees it; the views live as long as the row it came
// from.
struct WalkedCard {
  std::string_view id;
  std::optional<std::string_view> topic;
  std::optional<std::string_view> question_type;
  bool formula = false;  // its index row flags a formula
  double difficulty = 0.0;
  double stability = 0.0;
  std::optional<std::string_view> last_review;
  std::int32_t lapses = 0;
  bool leech = false;
  bool fresh = false;  // still new
  std::int64_t timed_answers = 0;
  std::int64_t answer_ms = 0;
};

// A card's figures, worked out once whichever groups it joins.
struct CardFigures {
  double difficulty = 0.0;
  double recall = 1.0;
  std::optional<double> duration;  // its mean answer time
  std::int32_t lapses = 0;
  std::int64_t answer_ms = 0;
  bool weak = false;
  bool fresh = false;
};

void fold(TextKeyed<CardGroup>& groups, std::string_view key, const CardFigures& card) {
  auto found = groups.find(key);
  if (found == groups.end()) found = groups.emplace(std::string(key), CardGroup{std::string(key)}).first;
  CardGroup& group = found->second;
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

std::vector<CardGroup> sorted_groups(TextKeyed<CardGroup>& groups) {
  std::vector<CardGroup> out;
  out.reserve(groups.size());
  for (auto& [key, group] : groups) out.push_back(std::move(group));
  std::sort(out.begin(), out.end(), [](const CardGroup& a, const CardGroup& b) {
    return a.count != b.count ? a.count > b.count : a.key < b.key;
  });
  return out;
}

// The `limit` hardest formula cards seen so far: highest difficulty, then
// most lapses, the earlier seen first among equals.
class HardestKept {
 public:
  explicit HardestKept(std::int32_t limit) : limit_(static_cast<std::size_t>(std::max(limit, 0))) {}

  void offer(std::string_view card_id, const CardFigures& card) {
    if (kept_.size() == limit_ && (kept_.empty() || !harder(card, kept_.back().figures))) return;
    auto at = std::upper_bound(kept_.begin(), kept_.end(), card,
                               [](const CardFigures& a, const Kept& b) { return harder(a, b.figures); });
    kept_.insert(at, Kept{std::string(card_id), card});
    if (kept_.size() > limit_) kept_.pop_back();
  }

  std::vector<HardFormulaCard> take() {
    std::vector<HardFormulaCard> cards;
    for (Kept& kept : kept_) {
      cards.push_back({std::move(kept.card_id), kept.figures.difficulty, kept.figures.recall, kept.figures.answer_ms});
    }
    return cards;
  }

 private:
  struct Kept {
    std::string card_id;
    CardFigures figures;
  };
  static bool harder(const CardFigures& a, const CardFigures& b) {
    return a.difficulty != b.difficulty ? a.difficulty > b.difficulty : a.lapses > b.lapses;
  }
  std::size_t limit_;
  std::vector<Kept> kept_;
};

// Folds each card into what the walk gathers as it comes.
class WalkTally {
 public:
  WalkTally(const RecallCurve& curve, const WalkWants& wants)
      : curve_(curve), wants_(wants), hardest_(wants.formula_limit) {}

  void add(const WalkedCard& card) {
    status_.total += 1;
    if (card.topic) status_.indexed += 1;
    if (!card.topic && !card.question_type && !card.formula) return;
    const CardFigures figures = figures_of(card);
    if (wants_.by_topic && card.topic) fold(topics_, *card.topic, figures);
    if (wants_.by_type && card.question_type) fold(types_, *card.question_type, figures);
    if (card.formula) hardest_.offer(card.id, figures);
  }

  ScopeWalkResult finish() {
    status_.in_progress = status_.indexed < status_.total;
    return ScopeWalkResult{sorted_groups(topics_), sorted_groups(types_), hardest_.take(), status_};
  }

 private:
  CardFigures figures_of(const WalkedCard& card) const {
    return CardFigures{
        .difficulty = card.difficulty,
        .recall = curve_.at(card.stability, card.last_review),
        .duration = card.timed_answers > 0
                        ? std::optional(static_cast<double>(card.answer_ms) / static_cast<double>(card.timed_answers))
                        : std::nullopt,
        .lapses = card.lapses,
        .answer_ms = card.answer_ms,
        .weak = card.lapses > 3 || card.leech,
        .fresh = card.fresh,
    };
  }

  const RecallCurve& curve_;
  WalkWants wants_;
  TextKeyed<CardGroup> topics_;
  TextKeyed<CardGroup> types_;
  HardestKept hardest_;
  KbIndexStatus status_;
};

// The card's own columns, read the same way by both walks.
constexpr std::string_view kFigureColumns =
    "c.id, c.difficulty, c.stability, c.last_review, c.lapses, c.is_leech, c.card_state";

void read_figures(store::Row& row, WalkedCard& card) {
  card.id = row.text_view(0);
  card.difficulty = row.real(1);
  card.stability = row.real(2);
  card.last_review = row.optional_text_view(3);
  card.lapses = row.int32(4);
  card.leech = row.int32(5) != 0;
  card.fresh = row.text_view(6) == "new";
}

// Steps `st` to its end, handing each row to `visit`.
template <class Visit>
Status each_row(store::Statement& st, Visit&& visit) {
  for (;;) {
    auto more = st.step();
    if (!more) return fail(more.error());
    if (!*more) return {};
    store::Row row = st.row();
    visit(row);
    if (auto status = st.row_status(row); !status) return status;
  }
}

Result<store::Statement> cards_of_decks(Connection conn, std::string sql, const std::vector<std::string>& decks,
                                        std::string_view tail = {}) {
  auto st = conn.prepare(sql + anonymous_placeholders(decks.size()) + ")" + std::string(tail));
  if (!st) return fail(st.error());
  for (std::size_t i = 0; i < decks.size(); ++i) st->bind(static_cast<int>(i + 1), decks[i]);
  return st;
}

// A few decks: each card's labels and answers looked up as it is walked,
// all off indexes (never the card rows with their texts).
Status walk_joined(Connection conn, const std::vector<std::string>& decks, WalkTally& tally) {
  auto st = cards_of_decks(conn,
                           "SELECT " + std::string(kFigureColumns) +
                               ", ci.topic, ci.question_type, ci.has_formula, "
                               "t.timed_answers, t.answer_ms FROM cards c INDEXED BY idx_cards_deck_figures "
                               "LEFT JOIN card_index ci INDEXED BY idx_card_index_card_labels ON ci.card_id = c.id "
                               "LEFT JOIN card_answer_totals t ON t.card_id = c.id WHERE c.deck_id IN (",
                           decks);
  if (!st) return fail(st.error());
  return each_row(*st, [&](store::Row& row) {
    WalkedCard card;
    read_figures(row, card);
    card.topic = row.optional_text_view(7);
    card.question_type = row.optional_text_view(8);
    card.formula = !row.is_null(9) && row.int64(9) == 1;
    card.timed_answers = row.is_null(10) ? 0 : row.int64(10);
    card.answer_ms = row.is_null(11) ? 0 : row.int64(11);
    tally.add(card);
  });
}

// A read in card id order that a walk in the same order catches up with.
class CardOrderedRead {
 public:
  explicit CardOrderedRead(store::Statement st) : st_(std::move(st)) {}

  // The current row when its card is `card_id`, else none; rows of lower
  // ids, cards the walk does not visit, are passed over. The row is valid
  // until the next call.
  Result<store::Row*> at(std::string_view card_id) {
    while (!done_ && (!row_ || row_->text_view(0) < card_id)) {
      if (auto status = checked(); !status) return fail(status.error());
      auto more = st_.step();
      if (!more) return fail(more.error());
      done_ = !*more;
      if (done_)
        row_.reset();
      else
        row_.emplace(st_.row());
    }
    if (done_ || row_->text_view(0) != card_id) return nullptr;
    return &*row_;
  }

  // Whether the current row's columns were all of the kind asked for.
  Status checked() const { return row_ ? st_.row_status(*row_) : Status{}; }

 private:
  store::Statement st_;
  std::optional<store::Row> row_;
  bool done_ = false;
};

// The whole library: every card would be looked up in the label index and
// the answer totals, so the cards are walked in id order instead, with both
// read alongside in the same order; no card is looked up.
Status walk_library(Connection conn, const std::vector<std::string>& decks, WalkTally& tally) {
  auto labels_st = conn.prepare(
      "SELECT card_id, topic, question_type, has_formula FROM card_index INDEXED BY idx_card_index_card_labels "
      "ORDER BY card_id");
  if (!labels_st) return fail(labels_st.error());
  auto answers_st = conn.prepare("SELECT card_id, timed_answers, answer_ms FROM card_answer_totals ORDER BY card_id");
  if (!answers_st) return fail(answers_st.error());
  auto st = cards_of_decks(
      conn,
      "SELECT " + std::string(kFigureColumns) + " FROM cards c INDEXED BY idx_cards_deck_figures WHERE c.deck_id IN (",
      decks, " ORDER BY c.id");
  if (!st) return fail(st.error());
  CardOrderedRead labels(std::move(*labels_st));
  CardOrderedRead answers(std::move(*answers_st));
  std::optional<TravikError> error;
  auto walked = each_row(*st, [&](store::Row& row) {
    if (error) return;
    WalkedCard card;
    read_figures(row, card);
    auto label = labels.at(card.id);
    auto answer = answers.at(card.id);
    if (!label || !answer) {
      error = !label ? label.error() : answer.error();
      return;
    }
    if (store::Row* found = *label) {
      card.topic = found->optional_text_view(1);
      card.question_type = found->optional_text_view(2);
      card.formula = !found->is_null(3) && found->int64(3) == 1;
    }
    if (store::Row* found = *answer) {
      card.timed_answers = found->int64(1);
      card.answer_ms = found->int64(2);
    }
    tally.add(card);
  });
  if (!error) {
    if (auto status = labels.checked(); !status) error = status.error();
    if (auto status = answers.checked(); !status) error = status.error();
  }
  if (error) return fail(*error);
  return walked;
}

}  // namespace

Result<ScopeWalkResult> walk_scope(Connection conn, std::string_view user_id, const std::optional<std::string>& scope,
                                   std::int64_t now, const WalkWants& wants) {
  const RecallCurve curve(store::PrefsRepo(conn).decay_w20(user_id), now);
  auto decks = KbIndexService::scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  WalkTally tally(curve, wants);
  if (decks->empty()) return tally.finish();
  auto walked = scope ? walk_joined(conn, *decks, tally) : walk_library(conn, *decks, tally);
  if (!walked) return fail(walked.error());
  return tally.finish();
}

}  // namespace travik::ai
