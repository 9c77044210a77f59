#include "core/packages/services/review_log_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <vector>

#include "core/packages/services/ahead_pipeline.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/sorted_ids.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/calendar.h"

namespace travik::packages {

namespace {

constexpr std::int32_t kEarliestRevlogYear = 2000;
constexpr std::int64_t kMillisPerDay = 86400000;
// About 270,000 years either side of 1970: far beyond any year the import
// accepts, and safely inside the calendar arithmetic.
constexpr std::int64_t kMaxCalendarDays = 100000000;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void put_digits(char* out, std::int32_t value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

// "YYYY-MM-DDTHH:MM:SSZ". Every imported review needs one (twice: for the
// replay and for the row), so the text is put together directly rather
// than through the general formatter, which it matches for four-digit years.
std::string reviewed_at_text(std::int64_t id) {
  CivilDateTime time = from_unix_seconds(floor_div(id, 1000));
  if (time.date.year < 0 || time.date.year > 9999) return format_datetime(time) + "Z";
  std::string text(20, '\0');
  put_digits(&text[0], time.date.year, 4);
  text[4] = '-';
  put_digits(&text[5], time.date.month, 2);
  text[7] = '-';
  put_digits(&text[8], time.date.day, 2);
  text[10] = 'T';
  put_digits(&text[11], time.hour, 2);
  text[13] = ':';
  put_digits(&text[14], time.minute, 2);
  text[16] = ':';
  put_digits(&text[17], time.second, 2);
  text[19] = 'Z';
  return text;
}

void report(ImportProgressSink* progress, std::string message, std::uint32_t current, std::uint32_t total) {
  if (progress) progress->report(ImportProgress{std::move(message), current, total, 5});
}

// Review rows are built in chunks of the log by worker threads while this
// thread writes the chunks before.
constexpr std::size_t kRowsPerChunk = 4096;
constexpr std::size_t kChunksAheadPerWorker = 2;

bool importable(const ImportContext& context, const AnkiRevlogEntry& row, std::int32_t latest_year) {
  return context.maps.card_ids.contains(row.cid) && revlog_year_accepted(revlog_year(row.id).value_or(0), latest_year);
}

// How many rows of each chunk of the log become reviews: those of an
// imported card and an accepted year.
std::vector<std::size_t> importable_rows_by_chunk(const ImportContext& context, std::int32_t latest_year) {
  const auto& rows = context.parsed.revlog;
  std::vector<std::size_t> counts((rows.size() + kRowsPerChunk - 1) / kRowsPerChunk, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (importable(context, rows[i], latest_year)) ++counts[i / kRowsPerChunk];
  }
  return counts;
}

// The reviews of one chunk's importable rows, in log order, with the ids
// from `first_id` on.
std::vector<Review> build_reviews(const ImportContext& context, std::size_t chunk, std::int32_t latest_year,
                                  const SortedIds& ids, std::size_t first_id) {
  const auto& rows = context.parsed.revlog;
  const std::size_t end = std::min(rows.size(), (chunk + 1) * kRowsPerChunk);
  std::vector<Review> reviews;
  for (std::size_t i = chunk * kRowsPerChunk; i < end; ++i) {
    if (!importable(context, rows[i], latest_year)) continue;
    const std::string& card_id = context.maps.card_ids.at(rows[i].cid);
    reviews.push_back(review_from_revlog(rows[i], ids.at(first_id++), card_id, context.user_id));
  }
  return reviews;
}

// Writes a chunk's reviews, a batch to an insert; a batch the store refuses
// is written one review at a time so that only the failing ones are left
// out. Returns how many were written.
std::size_t write_reviews(const store::ReviewRepo& repo, const std::vector<Review>& reviews) {
  std::size_t written = 0;
  const std::span<const Review> all(reviews);
  for (std::size_t begin = 0; begin < all.size(); begin += store::ReviewRepo::kMaxReviewsPerInsert) {
    auto batch = all.subspan(begin, std::min(store::ReviewRepo::kMaxReviewsPerInsert, all.size() - begin));
    if (repo.create_many(batch)) {
      written += batch.size();
      continue;
    }
    for (const Review& review : batch) {
      if (repo.create(review)) ++written;
    }
  }
  return written;
}

}  // namespace

const char* rating_for_ease(std::int32_t ease) {
  switch (ease) {
    case 1: return "again";
    case 2: return "hard";
    case 4: return "easy";
    default: return "good";
  }
}

std::optional<std::int32_t> revlog_year(std::int64_t id) {
  std::int64_t days = floor_div(id, kMillisPerDay);
  if (days > kMaxCalendarDays || days < -kMaxCalendarDays) return std::nullopt;
  return civil_from_days(days).year;
}

std::int32_t latest_revlog_year(const CivilDate& today) { return today.year + 1; }

bool revlog_year_accepted(std::int32_t year, std::int32_t latest_year) {
  return year >= kEarliestRevlogYear && year <= latest_year;
}

Review review_from_revlog(const AnkiRevlogEntry& row, std::string id, const std::string& card_id,
                          const std::string& user_id) {
  return Review{.id = std::move(id),
                .card_id = card_id,
                .user_id = user_id,
                .rating = rating_for_ease(row.ease),
                .ease_factor_before = std::nullopt,
                .ease_factor_after = row.factor > 0 ? std::optional<double>(row.factor / 1000.0) : std::nullopt,
                .interval_before = row.last_ivl,
                .interval_after = row.ivl,
                .duration_ms = row.time,
                .reviewed_at = reviewed_at_text(row.id)};
}

void import_review_log(ImportContext& context, ImportProgressSink* progress) {
  const auto& rows = context.parsed.revlog;
  auto total = static_cast<std::uint32_t>(rows.size());
  report(progress, "Importing review history", 0, total);
  std::int32_t latest_year = context.replay.latest_year();
  // The rows come in time order; with ids that ascend as well, four of the
  // five indexes of the review table grow at their end.
  std::vector<std::size_t> counts = importable_rows_by_chunk(context, latest_year);
  std::vector<std::size_t> first_ids(counts.size(), 0);
  for (std::size_t c = 1; c < counts.size(); ++c) first_ids[c] = first_ids[c - 1] + counts[c - 1];
  const SortedIds ids(counts.empty() ? 0 : first_ids.back() + counts.back());

  const std::size_t workers = import_worker_count(context.workers, rows.size(), kRowsPerChunk);
  AheadPipeline<std::vector<Review>> pipeline(
      counts.size(), workers, workers * kChunksAheadPerWorker,
      [&](std::size_t chunk) { return build_reviews(context, chunk, latest_year, ids, first_ids[chunk]); });
  const store::ReviewRepo repo(context.conn);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i % kRowsPerChunk == 0) {
      std::vector<Review> chunk = pipeline.take(i / kRowsPerChunk);
      std::size_t written = write_reviews(repo, chunk);
      context.result.reviews_imported += written;
      context.result.reviews_skipped += chunk.size() - written;  // refused by the store
    }
    const AnkiRevlogEntry& row = rows[i];
    if (context.maps.card_ids.contains(row.cid)) {
      std::int32_t year = revlog_year(row.id).value_or(0);
      if (!revlog_year_accepted(year, latest_year)) {
        ++context.result.reviews_skipped;
        context.result.warnings.emplace_back(import_warning::InvalidRevlogTimestamp{row.id, year});
      }
    } else {
      // A review of an Anki card no imported card stands for (a template
      // beyond the first, a card of a note that failed): counted as left out.
      ++context.result.reviews_skipped;
    }
    if (progress && i % 100 == 0)
      report(progress, fmt::format("Review {}/{}", i + 1, total), static_cast<std::uint32_t>(i + 1), total);
  }
}

}  // namespace travik::packages
