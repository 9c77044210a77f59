// The benchmark collection of one user, shared by the store and facade
// benchmarks: 200 decks, 100,000 cards (one deck of 10,000, the rest spread
// over 199 decks) and 1,000,000 reviews, generated from a fixed seed. See
// docs/PERFORMANCE.md for its make-up.
#pragma once

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "core/store/types/card.h"
#include "core/store/types/review.h"
#include "core/store/types/calendar.h"
#include "core/store/types/uuid.h"

namespace travik::bench {

using travik::Card;
using travik::CivilDate;
using travik::Review;
using travik::store::Connection;
using travik::store::Database;
using travik::store::Statement;

constexpr int kDecks = 200;
constexpr int kCards = 100'000;
constexpr int kBigDeckCards = 10'000;
constexpr int kReviews = 1'000'000;
constexpr int kVocabulary = 5'000;
constexpr uint64_t kSeed = 20260818;
constexpr const char* kUser = "local";
constexpr const char* kToday = "2026-08-18";
constexpr const char* kNow = "2026-08-18T12:00:00.000Z";
inline const CivilDate kTodayDate{2026, 8, 18};

[[noreturn]] inline void die(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

template <class T>
inline T must(travik::Result<T> result, const char* what) {
  if (!result) die(fmt::format("{}: {}", what, result.error().display()));
  return std::move(*result);
}

inline void must(travik::Status status, const char* what) {
  if (!status) die(fmt::format("{}: {}", what, status.error().display()));
}

inline std::string day_offset(int days) {
  return travik::format_date(travik::civil_from_days(travik::days_from_civil(kTodayDate) + days));
}

inline std::string stamp_seconds_ago(int64_t seconds) {
  auto now = travik::to_unix_seconds(travik::CivilDateTime{kTodayDate, 12, 0, 0, 0});
  return travik::format_canonical(travik::from_unix_seconds(now - seconds));
}

// The instant of the n-th answer a write benchmark records: a millisecond
// apart from kNow on, as answers in the application each carry their own
// time. (Rewriting a card with the updated_at it already holds would also
// fire the updated-at trigger, which no real answer does.)
inline std::string answer_stamp(int64_t n) {
  auto now = travik::to_unix_seconds(travik::CivilDateTime{kTodayDate, 12, 0, 0, 0});
  auto stamp = travik::from_unix_seconds(now + n / 1000);
  stamp.nanosecond = static_cast<int32_t>(n % 1000) * 1'000'000;
  return travik::format_canonical(stamp);
}

// Drops what earlier runs on a kept collection wrote (every generated review
// lies before kNow), so that the daily review allowance of the study queue
// is not used up.
inline void drop_benchmark_answers(Connection conn) {
  auto st = must(conn.prepare("DELETE FROM reviews WHERE reviewed_at >= ?1"), "prepare cleanup");
  st.bind(1, kNow);
  must(st.run(), "cleanup");
}

// Lower-case pseudo-words; drawn with a skewed distribution so that a few
// words are common and most are rare, as in real decks.
class Words {
 public:
  explicit Words(std::mt19937_64& rng) : rng_(rng) {
    std::uniform_int_distribution<int> length(4, 9), letter(0, 25);
    for (int i = 0; i < kVocabulary; ++i) {
      std::string word;
      for (int n = length(rng_); n > 0; --n) word += static_cast<char>('a' + letter(rng_));
      words_.push_back(std::move(word));
    }
  }

  const std::string& at(size_t rank) const { return words_[rank]; }

  std::string sentence(int count) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::string text;
    for (int i = 0; i < count; ++i) {
      double x = u(rng_);
      if (i) text += ' ';
      text += words_[static_cast<size_t>(kVocabulary * x * x * x)];
    }
    return text;
  }

 private:
  std::mt19937_64& rng_;
  std::vector<std::string> words_;
};

struct Collection {
  std::string big_deck;
  std::vector<std::string> big_deck_cards;
  std::string common_prefix;   // one of the most frequent words
  std::string typical_prefix;  // a word of middling frequency
  std::string rare_prefix;
};

inline void insert_decks(Connection conn, std::vector<std::string>& deck_ids) {
  auto st = must(conn.prepare("INSERT INTO decks (id, user_id, name, description, created_at, updated_at)"
                              " VALUES (?1, ?2, ?3, '', ?4, ?4)"),
                 "prepare decks");
  for (int i = 0; i < kDecks; ++i) {
    deck_ids.push_back(travik::new_uuid_v4());
    st.reset();
    st.bind(1, deck_ids.back())
        .bind(2, kUser)
        .bind(3, fmt::format("Deck {}", i))
        .bind(4, stamp_seconds_ago(86400 * 400));
    must(st.run(), "insert deck");
  }
}

// Cards: 30 % new, 1.5 % learning, 0.5 % relearning, the rest in review;
// about 2 % suspended and 1 % buried. Studied cards fall due from 30 days ago
// to 180 days ahead (about one in seven is due today), learning steps within
// ten hours either side of now.
inline void insert_cards(Connection conn, const std::vector<std::string>& deck_ids, Words& words, std::mt19937_64& rng,
                         std::vector<std::string>& studied_cards) {
  auto st =
      must(conn.prepare("INSERT INTO cards (id, deck_id, front_content, back_content, card_type, ease_factor, interval,"
                        " repetitions, due_date, card_state, learning_step, due_timestamp, stability, difficulty,"
                        " last_review, lapses, suspended, is_leech, flag, buried, bookmarked, created_at, updated_at)"
                        " VALUES (?1, ?2, ?3, ?4, 'basic', 2.5, ?5, ?6, ?7, ?8, 0, ?9, ?10, ?11, ?12, ?13, ?14, 0, 0,"
                        " ?15, 0, ?16, ?16)"),
           "prepare cards");
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_int_distribution<int> due_spread(-30, 180), step_spread(-60, 60), age(1, 400 * 86400), lapses(0, 6);
  for (int i = 0; i < kCards; ++i) {
    // Deck 0 takes the first 10,000 cards; the others share the rest evenly.
    size_t deck = i < kBigDeckCards ? 0 : 1 + static_cast<size_t>(i - kBigDeckCards) % (kDecks - 1);
    std::string id = travik::new_uuid_v4();
    double roll = u(rng);
    std::string state = roll < 0.30 ? "new" : roll < 0.315 ? "learning" : roll < 0.32 ? "relearning" : "review";
    bool is_new = state == "new";
    bool learning = state == "learning" || state == "relearning";
    double stability = is_new ? 0.0 : 0.5 + 60.0 * u(rng) * u(rng);
    std::optional<std::string> last_review;
    if (!is_new) last_review = stamp_seconds_ago(age(rng) % (60 * 86400));
    std::optional<std::string> due_timestamp;
    if (learning) due_timestamp = stamp_seconds_ago(step_spread(rng) * 600).substr(0, 19);

    st.reset();
    st.bind(1, id)
        .bind(2, deck_ids[deck])
        .bind(3, "<div>" + words.sentence(6) + "</div>")
        .bind(4, words.sentence(10))
        .bind(5, is_new ? 0 : static_cast<int32_t>(stability))
        .bind(6, is_new ? 0 : 1 + static_cast<int32_t>(u(rng) * 10))
        .bind(7, day_offset(is_new ? 0 : due_spread(rng)))
        .bind(8, state)
        .bind(9, due_timestamp)
        .bind(10, stability)
        .bind(11, is_new ? 0.0 : 1.0 + 9.0 * u(rng))
        .bind(12, last_review)
        .bind(13, is_new ? 0 : lapses(rng) * (u(rng) < 0.2 ? 1 : 0))
        .bind(14, u(rng) < 0.02 ? 1 : 0)
        .bind(15, u(rng) < 0.01 ? 1 : 0)
        .bind(16, stamp_seconds_ago(400 * 86400 - i * 300));
    must(st.run(), "insert card");
    if (!is_new) studied_cards.push_back(std::move(id));
  }
}

inline void insert_reviews(Connection conn, const std::vector<std::string>& studied_cards, std::mt19937_64& rng) {
  auto st = must(conn.prepare("INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_before,"
                              " ease_factor_after, interval_before, interval_after, duration_ms, reviewed_at)"
                              " VALUES (?1, ?2, ?3, ?4, 2.5, 2.5, ?5, ?6, ?7, ?8)"),
                 "prepare reviews");
  static constexpr std::array<const char*, 4> kRatings = {"again", "hard", "good", "easy"};
  std::discrete_distribution<int> rating({10, 15, 65, 10});
  std::uniform_int_distribution<size_t> card(0, studied_cards.size() - 1);
  std::uniform_int_distribution<int> interval(0, 120), duration(1500, 20000), age(86400, 730 * 86400);
  for (int i = 0; i < kReviews; ++i) {
    st.reset();
    st.bind(1, travik::new_uuid_v4())
        .bind(2, studied_cards[card(rng)])
        .bind(3, kUser)
        .bind(4, kRatings[static_cast<size_t>(rating(rng))])
        .bind(5, interval(rng))
        .bind(6, interval(rng))
        .bind(7, duration(rng))
        .bind(8, stamp_seconds_ago(age(rng)));
    must(st.run(), "insert review");
  }
}

inline void generate(const std::string& path) {
  auto db = must(Database::open(path, system_clock()->utc_now()), "open");
  Connection conn = db.connection();
  must(conn.execute_batch("PRAGMA cache_size = -262144"), "cache size");

  std::mt19937_64 rng(kSeed);
  Words words(rng);
  std::vector<std::string> deck_ids;
  std::vector<std::string> studied_cards;

  auto tx = must(travik::store::Transaction::begin(conn), "begin");
  insert_decks(conn, deck_ids);
  insert_cards(conn, deck_ids, words, rng, studied_cards);
  insert_reviews(conn, studied_cards, rng);
  must(tx.commit(), "commit");
  must(conn.execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"), "checkpoint");
}

// What the benchmarks need to know of a generated collection.
inline Collection describe(Connection conn) {
  std::mt19937_64 rng(kSeed);
  Words words(rng);  // the same vocabulary the generator drew
  Collection collection;
  collection.common_prefix = words.at(3).substr(0, 3);
  collection.typical_prefix = words.at(170).substr(0, 3);
  collection.rare_prefix = words.at(4000).substr(0, 5);

  auto biggest = must(conn.prepare("SELECT deck_id FROM cards GROUP BY deck_id ORDER BY COUNT(*) DESC LIMIT 1"),
                      "prepare biggest deck");
  collection.big_deck = must(biggest.scalar_optional_text(), "biggest deck").value_or("");
  auto cards = must(conn.prepare("SELECT id FROM cards WHERE deck_id = ?1"), "prepare deck cards");
  cards.bind(1, collection.big_deck);
  collection.big_deck_cards =
      must(cards.collect<std::string>([](travik::store::Row& row) { return row.text(0); }), "deck cards");
  if (collection.big_deck_cards.size() != kBigDeckCards) die("unexpected collection");
  return collection;
}

inline int64_t count(Connection conn, const std::string& sql, const std::string& param = {}) {
  auto st = must(conn.prepare(sql), "prepare count");
  if (!param.empty()) st.bind(1, param);
  return must(st.scalar_int64(), "count");
}

// The collection's file: TRAVIK_STORE_BENCH_DB names one to keep and reuse
// on later runs; without it a temporary directory is used and removed with
// this object. The collection is generated when the file does not exist.
class CollectionFile {
 public:
  CollectionFile() {
    if (const char* kept = std::getenv("TRAVIK_STORE_BENCH_DB")) {
      path_ = kept;
    } else {
      dir_ = std::filesystem::temp_directory_path() / ("travik-bench-" + travik::new_uuid_v4());
      std::filesystem::create_directories(dir_);
      path_ = (dir_ / "travik.db").string();
    }
    if (!std::filesystem::exists(path_)) {
      auto started = std::chrono::steady_clock::now();
      generate(path_);
      generation_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
  }
  ~CollectionFile() {
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CollectionFile(const CollectionFile&) = delete;
  CollectionFile& operator=(const CollectionFile&) = delete;

  const std::string& path() const { return path_; }
  // 0 when an existing file was reused.
  double generation_seconds() const { return generation_seconds_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  double generation_seconds_ = 0.0;
};

}  // namespace travik::bench
