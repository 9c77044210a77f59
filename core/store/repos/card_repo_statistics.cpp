// The reads behind the retention forecast, the memory sky and the card state
// distribution. A deck scope of the forecast and the distribution covers the
// deck and every deck below it.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/card.h"

namespace travik::store {

namespace {

constexpr std::array<std::string_view, 4> kStates = {"new", "learning", "review", "relearning"};

// " AND <column> IN (?2, ?3, ...)" for the ids of the subtree, or " AND 0"
// when the deck does not exist. Placeholders start at ?2 (?1 is the user).
std::string subtree_condition(std::string_view column, size_t deck_count) {
  if (deck_count == 0) return " AND 0";
  std::string placeholders;
  for (size_t i = 0; i < deck_count; ++i) placeholders += fmt::format("{}?{}", i > 0 ? ", " : "", i + 2);
  return fmt::format(" AND {} IN ({})", column, placeholders);
}

void bind_subtree(Statement& st, const std::vector<std::string>& deck_ids) {
  for (size_t i = 0; i < deck_ids.size(); ++i) st.bind(static_cast<int>(i + 2), deck_ids[i]);
}

// `cards` by due day (no day first, then the text's bytes, as SQLite orders
// text), then rowid: `rowids[i]` is the rowid of `cards[i]`. Only the order
// of positions is sorted; each card is moved once.
std::vector<Card> in_due_order(std::vector<Card>&& cards, const std::vector<int64_t>& rowids) {
  std::vector<size_t> order(cards.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const auto& day_a = cards[a].due_date;
    const auto& day_b = cards[b].due_date;
    if (day_a != day_b) return day_a < day_b;  // an empty optional sorts first
    return rowids[a] < rowids[b];
  });
  std::vector<Card> sorted;
  sorted.reserve(cards.size());
  for (size_t i : order) sorted.push_back(std::move(cards[i]));
  return sorted;
}

}  // namespace

Result<std::vector<ForecastCardRow>> CardRepo::find_for_forecast(std::string_view user_id,
                                                                 const std::optional<std::string>& deck_id) const {
  std::string sql =
      "SELECT c.id, c.stability, c.last_review FROM cards c JOIN decks d ON c.deck_id = d.id "
      "WHERE d.user_id = ?1 AND c.card_state != 'new' AND c.suspended = 0 AND c.buried = 0";
  std::vector<std::string> subtree;
  if (deck_id) {
    auto ids = DeckRepo(conn_).descendant_ids(*deck_id);
    if (!ids) return fail(ids.error());
    subtree = std::move(*ids);
    sql += subtree_condition("d.id", subtree.size());
  }
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  bind_subtree(*st, subtree);
  return st->collect<ForecastCardRow>([](Row& row) {
    return ForecastCardRow{row.text(0), row.real(1), row.optional_text(2)};
  });
}

Result<std::vector<SkyCardRow>> CardRepo::find_for_sky(std::string_view user_id,
                                                       const std::optional<std::string>& deck_id) const {
  std::string sql =
      "SELECT c.id, c.deck_id, c.stability, c.difficulty, c.lapses, c.card_state, c.last_review "
      "FROM cards c JOIN decks d ON c.deck_id = d.id "
      "WHERE d.user_id = ?1 AND c.suspended = 0 AND c.buried = 0";
  if (deck_id) sql += " AND d.id = ?2";
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  if (deck_id) st->bind(2, *deck_id);
  return st->collect<SkyCardRow>([](Row& row) {
    return SkyCardRow{row.text(0),  row.text(1), row.real(2),         row.real(3),
                      row.int32(4), row.text(5), row.optional_text(6)};
  });
}

Result<std::vector<CardStateCount>> CardRepo::card_state_distribution(std::string_view user_id,
                                                                      const std::optional<std::string>& deck_id) const {
  std::string sql =
      "SELECT c.card_state, COUNT(*) AS cnt FROM cards c JOIN decks d ON d.id = c.deck_id WHERE d.user_id = ?1";
  std::vector<std::string> subtree;
  if (deck_id) {
    auto ids = DeckRepo(conn_).descendant_ids(*deck_id);
    if (!ids) return fail(ids.error());
    subtree = std::move(*ids);
    sql += subtree_condition("c.deck_id", subtree.size());
  }
  sql += " GROUP BY c.card_state";
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  bind_subtree(*st, subtree);
  auto rows = st->collect<CardStateCount>([](Row& row) { return CardStateCount{row.text(0), row.int64(1)}; });
  if (!rows) return fail(rows.error());

  std::map<std::string, int64_t, std::less<>> by_state;
  for (auto& row : *rows) by_state[row.state] = row.count;
  std::vector<CardStateCount> counts;
  for (auto state : kStates) {
    auto found = by_state.find(state);
    counts.push_back({std::string(state), found == by_state.end() ? 0 : found->second});
  }
  return counts;
}

Result<std::vector<Card>> CardRepo::find_figures_by_ids(std::string_view user_id,
                                                        const std::vector<std::string>& card_ids) const {
  if (card_ids.empty()) return std::vector<Card>{};
  // Bare placeholders after ?1: numbered ones cost SQLite a look-up among all
  // earlier names each. The unary + keeps the owner test off the deck index,
  // so the ids drive the read. The rows come back unsorted and are put in
  // order here: SQLite would copy every whole row into a sorter first.
  std::string placeholders;
  placeholders.reserve(card_ids.size() * 3);
  for (size_t i = 0; i < card_ids.size(); ++i) placeholders += i == 0 ? "?" : ", ?";
  auto st = conn_.prepare(
      fmt::format("SELECT c.id, c.deck_id, c.card_state, c.interval, c.due_date, c.suspended, c.buried, c.is_leech,"
                  " c.stability, c.difficulty, c.lapses, c.rowid FROM cards c"
                  " WHERE +c.deck_id IN (SELECT id FROM decks WHERE user_id = ?1) AND c.id IN ({})",
                  placeholders));
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  for (size_t i = 0; i < card_ids.size(); ++i) st->bind(static_cast<int>(i + 2), card_ids[i]);
  std::vector<int64_t> rowids;
  auto found = st->collect<Card>([&rowids](Row& row) {
    Card card;
    card.id = row.text(0);
    card.deck_id = row.text(1);
    card.card_state = row.text(2);
    card.interval = row.int32(3);
    card.due_date = row.optional_text(4);
    card.suspended = row.int32(5);
    card.buried = row.int32(6);
    card.is_leech = row.int32(7);
    card.stability = row.real(8);
    card.difficulty = row.real(9);
    card.lapses = row.int32(10);
    rowids.push_back(row.int64(11));
    return card;
  });
  if (!found) return fail(found.error());
  return in_due_order(std::move(*found), rowids);
}

}  // namespace travik::store
