#include "core/store/services/deck_audit_service.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "core/packages/html_text.h"
#include "core/srs/fsrs.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/sqlite.h"
#include "core/store/types/card.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/services/desired_retention.h"
#include "core/store/services/elapsed_days.h"
#include "core/store/services/white_space.h"
#include "core/store/types/calendar.h"
#include "core/store/types/timestamp.h"

namespace travik::store {

namespace {

constexpr int32_t kLapseThreshold = 4;
constexpr int32_t kMinimumReviews = 3;
constexpr size_t kWeakCardsKept = 20;
constexpr size_t kWeakDecksKept = 8;
constexpr size_t kExcerptLength = 120;

constexpr std::string_view kLapseReason = "lapse_threshold";
constexpr std::string_view kLowRecallReason = "low_retrievability";

// What the audit reads of a card.
struct AuditedCard {
  double stability = 0.0;
  std::optional<std::string_view> last_review;
  int32_t lapses = 0;
};

// Days since the card's last review, when it has a readable one in the past.
std::optional<double> days_since_review(const AuditedCard& card, int64_t now) {
  const double days = elapsed_days(card.last_review, now);
  if (days <= 0.0) return std::nullopt;
  return days;
}

struct AuditRules {
  double desired_retention;
  double decay;
  int64_t now;

  bool low_recall_enabled() const { return desired_retention > 0.0 && desired_retention < 1.0; }
};

// The reason a card is weak, with the recall estimate used; none when the
// card is sound. `answers` is the card's number of reviews.
std::optional<std::pair<std::string_view, double>> weakness(const AuditedCard& card, int64_t answers,
                                                            const AuditRules& rules) {
  auto days = days_since_review(card, rules.now);
  if (!days) {
    if (card.lapses >= kLapseThreshold) return std::pair{kLapseReason, 1.0};
    return std::nullopt;
  }
  double recall = srs::retrievability(*days, card.stability, rules.decay);
  if (card.lapses >= kLapseThreshold) return std::pair{kLapseReason, recall};
  if (rules.low_recall_enabled() && recall < rules.desired_retention && answers >= kMinimumReviews) {
    return std::pair{kLowRecallReason, recall};
  }
  return std::nullopt;
}

// Code points of `text` as (byte offset, code point) pairs; a malformed
// sequence counts as one character.
std::vector<std::pair<size_t, UChar32>> code_points(std::string_view text) {
  std::vector<std::pair<size_t, UChar32>> points;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    size_t start = static_cast<size_t>(i);
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    points.emplace_back(start, c);
  }
  return points;
}

}  // namespace

std::string text_excerpt(std::string_view html, ExcerptCut cut_mark) {
  std::string plain = packages::strip_html(html);
  auto points = code_points(plain);
  size_t first = 0;
  size_t last = points.size();
  while (first < last && is_white_space(points[first].second)) ++first;
  while (last > first && is_white_space(points[last - 1].second)) --last;

  auto byte_at = [&](size_t index) { return index < points.size() ? points[index].first : plain.size(); };
  if (last - first <= kExcerptLength) return plain.substr(byte_at(first), byte_at(last) - byte_at(first));

  size_t cut = first + kExcerptLength;
  while (cut > first && is_white_space(points[cut - 1].second)) --cut;
  std::string excerpt = plain.substr(byte_at(first), byte_at(cut) - byte_at(first));
  if (cut_mark == ExcerptCut::Ellipsis) excerpt += "\u2026";
  return excerpt;
}

Result<std::string> front_excerpt(Connection conn, std::string_view card_id, ExcerptCut cut) {
  auto st = conn.prepare_cached("SELECT front_content FROM cards WHERE id = ?1");
  if (!st) return fail(st.error());
  st->reset();
  st->bind(1, card_id);
  auto front = st->first<std::string>([](Row& row) { return row.text(0); });
  if (!front) return fail(front.error());
  return *front ? text_excerpt(**front, cut) : std::string();
}

namespace {

// The weak cards of a deck, their fronts not yet read: all of them in card
// order, or with `least_recalled` only that many of the least recalled, by
// recall and then card order (the same cards sorting them all would keep,
// without copying the ids of the rest). The walk reads each card's figures
// off idx_cards_deck_figures (never the card rows with their texts) and its
// number of reviews from the totals the review log's triggers keep, instead
// of counting its reviews. A front is read only for a card the report keeps.
Result<DeckAuditScan> scan_deck_cards(Connection conn, std::string_view deck_id, const AuditRules& rules,
                                      std::optional<size_t> least_recalled = std::nullopt) {
  auto st = conn.prepare(
      "SELECT c.id, c.stability, c.last_review, c.lapses, c.is_leech, COALESCE(t.answers, 0)"
      " FROM cards c INDEXED BY idx_cards_deck_figures"
      " LEFT JOIN card_answer_totals t ON t.card_id = c.id WHERE c.deck_id = ?1");
  if (!st) return fail(st.error());
  st->bind(1, deck_id);

  DeckAuditScan scan;
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    if (!*more) break;
    Row row = st->row();
    const AuditedCard card{row.real(1), row.optional_text_view(2), row.int32(3)};
    const bool leech = row.int32(4) != 0;
    auto weak = weakness(card, row.int64(5), rules);
    if (auto status = st->row_status(row); !status) return fail(status.error());
    scan.total_cards += 1;
    if (leech) ++scan.leech_count;
    if (!weak) continue;
    scan.weak_count += 1;
    auto at = scan.candidates.end();
    if (least_recalled) {
      // After the kept cards of equal or lower recall: equals stay in card order.
      at = std::upper_bound(scan.candidates.begin(), scan.candidates.end(), weak->second,
                            [](double recall, const AuditCandidate& kept) { return recall < kept.retrievability; });
      if (at - scan.candidates.begin() >= static_cast<std::ptrdiff_t>(*least_recalled)) continue;
    }
    scan.candidates.insert(at, AuditCandidate{
                                   .card_id = row.text(0),
                                   .deck_id = std::string(deck_id),
                                   .front_excerpt = {},
                                   .reason = std::string(weak->first),
                                   .lapses = card.lapses,
                                   .retrievability = weak->second,
                               });
    if (least_recalled && scan.candidates.size() > *least_recalled) scan.candidates.pop_back();
  }
  return scan;
}

// Reads and excerpts the fronts of the cards kept.
Status excerpt_fronts(Connection conn, std::vector<AuditCandidate>& candidates) {
  for (AuditCandidate& candidate : candidates) {
    auto excerpt = front_excerpt(conn, candidate.card_id);
    if (!excerpt) return fail(excerpt.error());
    candidate.front_excerpt = std::move(*excerpt);
  }
  return {};
}

// Adds a deck's weak cards to those kept and keeps the least recalled, the
// earlier first among equals. Sorting as each deck arrives keeps the same
// cards as sorting the whole library's at the end, without holding them all.
void keep_least_recalled(std::vector<AuditCandidate>& kept, std::vector<AuditCandidate>&& more) {
  std::move(more.begin(), more.end(), std::back_inserter(kept));
  std::stable_sort(kept.begin(), kept.end(), [](const AuditCandidate& a, const AuditCandidate& b) {
    return a.retrievability < b.retrievability;
  });
  if (kept.size() > kWeakCardsKept) kept.resize(kWeakCardsKept);
}

}  // namespace

Result<DeckAuditScan> audit_deck_cards(Connection conn, std::string_view deck_id, double desired_retention,
                                       double decay, int64_t now_seconds) {
  auto scan = scan_deck_cards(conn, deck_id, AuditRules{desired_retention, decay, now_seconds});
  if (!scan) return fail(scan.error());
  if (auto fronts = excerpt_fronts(conn, scan->candidates); !fronts) return fail(fronts.error());
  return scan;
}

Result<DeckAuditReport> DeckAuditService::audit_deck(std::string_view deck_id, std::string_view user_id,
                                                     int64_t now_seconds) const {
  auto deck = DeckRepo(conn_).find_by_id(deck_id);
  if (!deck) return fail(deck.error());
  if (!*deck || (*deck)->user_id != user_id) {
    return fail(TravikError::not_found("Deck", std::string(deck_id)));
  }
  auto retention = desired_retention(conn_, user_id);
  if (!retention) return fail(retention.error());
  double decay = PrefsRepo(conn_).decay_w20(user_id);

  auto scan = audit_deck_cards(conn_, deck_id, *retention, decay, now_seconds);
  if (!scan) return fail(scan.error());
  DeckAuditReport report;
  report.weak_count = scan->weak_count;
  report.total_cards = scan->total_cards;
  report.candidates = std::move(scan->candidates);
  return report;
}

Result<WeakSpotsReport> DeckAuditService::audit_library(std::string_view user_id, int64_t now_seconds) const {
  auto retention = desired_retention(conn_, user_id);
  if (!retention) return fail(retention.error());
  double decay = PrefsRepo(conn_).decay_w20(user_id);
  auto decks = DeckRepo(conn_).find_all_by_user(user_id);
  if (!decks) return fail(decks.error());

  const AuditRules rules{*retention, decay, now_seconds};
  WeakSpotsReport report;
  for (const Deck& deck : *decks) {
    auto scan = scan_deck_cards(conn_, deck.id, rules, kWeakCardsKept);
    if (!scan) return fail(scan.error());
    report.total_cards_scanned += static_cast<int32_t>(scan->total_cards);
    report.leech_count += static_cast<int32_t>(scan->leech_count);
    if (scan->candidates.empty()) continue;
    report.weak_decks.push_back(DeckWeakness{
        .deck_id = deck.id,
        .deck_name = deck.name,
        .weak_count = static_cast<int32_t>(scan->weak_count),
        .total_cards = static_cast<int32_t>(scan->total_cards),
    });
    keep_least_recalled(report.weak_cards, std::move(scan->candidates));
  }
  if (auto fronts = excerpt_fronts(conn_, report.weak_cards); !fronts) return fail(fronts.error());

  auto weak_share = [](const DeckWeakness& deck) {
    return static_cast<double>(static_cast<uint32_t>(deck.weak_count)) /
           static_cast<double>(static_cast<uint32_t>(deck.total_cards));
  };
  std::stable_sort(report.weak_decks.begin(), report.weak_decks.end(),
                   [&](const DeckWeakness& a, const DeckWeakness& b) { return weak_share(a) > weak_share(b); });
  if (report.weak_decks.size() > kWeakDecksKept) report.weak_decks.resize(kWeakDecksKept);
  return report;
}

}  // namespace travik::store
