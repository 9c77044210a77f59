// The review log: insert and the list reads.
#include "core/store/repos/review_repo.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "core/store/repos/values_rows.h"

namespace travik::store {

namespace {

// The ten columns of a review, in the order review_from_row reads them.
constexpr std::string_view kReviewColumns =
    "id, card_id, user_id, rating, ease_factor_before, ease_factor_after, "
    "interval_before, interval_after, duration_ms, reviewed_at";

constexpr std::string_view kInsertReview =
    "INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_before, ease_factor_after, "
    "interval_before, interval_after, duration_ms, reviewed_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr std::size_t kInsertedColumns = 10;

std::string make_insert_many_sql(std::size_t rows) {
  return fmt::format("INSERT INTO reviews ({}) VALUES {}", kReviewColumns, values_rows(rows, kInsertedColumns));
}

// The text of an insert of 1 to kMaxReviewsPerInsert rows, built once: an
// import asks for it for every batch of its history.
const std::string& insert_many_sql(std::size_t rows) {
  static const auto texts = [] {
    std::array<std::string, ReviewRepo::kMaxReviewsPerInsert + 1> all;
    for (std::size_t n = 1; n < all.size(); ++n) all[n] = make_insert_many_sql(n);
    return all;
  }();
  return texts[rows];
}

// Binds the review's ten columns from parameter `first` on. The texts are
// borrowed: `review` outlives the statement's run in every caller.
void bind_review(Statement& st, int first, const Review& review) {
  st.bind_borrowed(first, review.id)
      .bind_borrowed(first + 1, review.card_id)
      .bind_borrowed(first + 2, review.user_id)
      .bind_borrowed(first + 3, review.rating)
      .bind(first + 4, review.ease_factor_before)
      .bind(first + 5, review.ease_factor_after)
      .bind(first + 6, review.interval_before)
      .bind(first + 7, review.interval_after)
      .bind(first + 8, review.duration_ms)
      .bind_borrowed(first + 9, review.reviewed_at);
}

// The same columns taken from the review side of a join with cards.
constexpr std::string_view kJoinedReviewColumns =
    "r.id, r.card_id, r.user_id, r.rating, r.ease_factor_before, r.ease_factor_after, "
    "r.interval_before, r.interval_after, r.duration_ms, r.reviewed_at";

Review review_from_row(Row& row) {
  Review review;
  review.id = row.text(0);
  review.card_id = row.text(1);
  review.user_id = row.text(2);
  review.rating = row.text(3);
  review.ease_factor_before = row.optional_real(4);
  review.ease_factor_after = row.optional_real(5);
  review.interval_before = row.optional_int32(6);
  review.interval_after = row.optional_int32(7);
  review.duration_ms = row.int32(8);
  review.reviewed_at = row.optional_text(9);
  return review;
}

std::string select_by_card(std::string_view direction) {
  return std::string("SELECT ")
      .append(kReviewColumns)
      .append(" FROM reviews WHERE card_id = ?1 ORDER BY reviewed_at ")
      .append(direction);
}

}  // namespace

Status ReviewRepo::create(const Review& review) const {
  // Every answer runs this insert; compiling it (four indexes and the card
  // check) cost more than running it, so the statement is kept.
  auto st = conn_.prepare_cached(kInsertReview);
  if (!st) return fail(st.error());
  bind_review(*st, 1, review);
  return st->run();
}

Status ReviewRepo::create_many(std::span<const Review> reviews) const {
  if (reviews.empty()) return {};
  if (reviews.size() > kMaxReviewsPerInsert) {
    return fail(TravikError::invalid_input(
        fmt::format("Too many reviews for one insert: {} (at most {})", reviews.size(), kMaxReviewsPerInsert)));
  }
  auto st = conn_.prepare_cached(insert_many_sql(reviews.size()));
  if (!st) return fail(st.error());
  const auto columns = static_cast<int>(kInsertedColumns);
  for (std::size_t i = 0; i < reviews.size(); ++i) bind_review(*st, static_cast<int>(i) * columns + 1, reviews[i]);
  return st->run();
}

Result<std::vector<Review>> ReviewRepo::find_reviews(std::string_view sql, std::string_view key) const {
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, key);
  return st->collect<Review>(review_from_row);
}

Result<std::vector<Review>> ReviewRepo::find_by_card(std::string_view card_id) const {
  return find_reviews(select_by_card("DESC"), card_id);
}

Result<std::vector<Review>> ReviewRepo::find_by_card_chronological(std::string_view card_id) const {
  return find_reviews(select_by_card("ASC"), card_id);
}

Result<std::vector<Review>> ReviewRepo::find_by_user(std::string_view user_id) const {
  return find_reviews(
      std::string("SELECT ").append(kReviewColumns).append(" FROM reviews WHERE user_id = ?1 ORDER BY reviewed_at ASC"),
      user_id);
}

Result<std::vector<Review>> ReviewRepo::find_by_deck_chronological(std::string_view deck_id) const {
  return find_reviews(std::string("SELECT ")
                          .append(kJoinedReviewColumns)
                          .append(" FROM reviews r JOIN cards c ON c.id = r.card_id"
                                  " WHERE c.deck_id = ?1 ORDER BY r.reviewed_at ASC"),
                      deck_id);
}

Result<std::unordered_map<std::string, int32_t>> ReviewRepo::count_by_card_for_deck(std::string_view deck_id) const {
  // Counted per card off idx_reviews_card_duration: grouping the joined rows instead
  // sorts every review of the deck first.
  auto st = conn_.prepare(
      "SELECT c.id, (SELECT COUNT(*) FROM reviews r WHERE r.card_id = c.id) FROM cards c WHERE c.deck_id = ?1");
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  using Entry = std::pair<std::string, int32_t>;
  auto rows = st->collect<Entry>([](Row& row) { return Entry{row.text(0), row.int32(1)}; });
  if (!rows) return fail(rows.error());
  std::unordered_map<std::string, int32_t> counts;
  for (auto& [card_id, reviews] : *rows) {
    if (reviews > 0) counts.emplace(std::move(card_id), reviews);
  }
  return counts;
}

}  // namespace travik::store
