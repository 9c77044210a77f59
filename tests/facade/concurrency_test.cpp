// Several threads answering and reading at once on one TravikDatabase: every
// answer is kept, every card ends with one repetition per answer, and (in the
// ThreadSanitizer build, where this program is labelled "tsan") no data race
// is reported.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

constexpr int kCards = 20;
constexpr int kAnswerers = 4;
constexpr int kAnswersPerThread = 50;
constexpr int kReaders = 2;
constexpr const char* kToday = "2026-01-15";
constexpr const char* kNow = "2026-01-15T10:00:00";

class FacadeConcurrencyTest : public testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck')");
    for (int i = 0; i < kCards; ++i) {
      exec(
          fmt::format("INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, interval,"
                      " stability, difficulty, repetitions, last_review)"
                      " VALUES ('c{}', 'd1', 'Q', 'A', 'review', '2026-01-14', 5, 5.0, 5.0, 0,"
                      " '2026-01-09T10:00:00')",
                      i));
    }
  }
};

TEST_F(FacadeConcurrencyTest, AnswersAndReadsFromManyThreadsLoseNothing) {
  std::atomic<int> answering{kAnswerers};
  std::atomic<int> failed_answers{0};
  std::atomic<int> failed_reads{0};
  std::atomic<int> reads{0};
  const FfiRating ratings[] = {FfiRating::Again, FfiRating::Hard, FfiRating::Good, FfiRating::Easy};

  std::vector<std::thread> threads;
  for (int t = 0; t < kAnswerers; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kAnswersPerThread; ++i) {
        // Every thread walks the same cards, so answers to one card overlap.
        std::string card = fmt::format("c{}", (i + t) % kCards);
        if (!db_->submit_review(card, ratings[(i + t) % 4], "local", kNow, 1000 + i)) ++failed_answers;
        if (!db_->award_review_gems("local", 1, false)) ++failed_answers;
      }
      --answering;
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      // At least one read of each kind even when the answers finish first.
      do {
        auto due = db_->get_due_cards("d1", "local", kToday, kNow);
        if (!due || due->size() > static_cast<size_t>(kCards)) ++failed_reads;
        auto home =
            r == 0 ? db_->get_dashboard_data("local").has_value() : db_->get_dashboard_critical("local").has_value();
        if (!home || !db_->get_user_stats("local")) ++failed_reads;
        ++reads;
      } while (answering.load() > 0);
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(failed_answers.load(), 0);
  EXPECT_EQ(failed_reads.load(), 0);
  EXPECT_GE(reads.load(), kReaders);
  const int answers = kAnswerers * kAnswersPerThread;
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), answers);
  // Each answer was scheduled on the card as the answer before left it, so
  // every card counts one repetition per review row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"
                  " WHERE repetitions = (SELECT COUNT(*) FROM reviews WHERE reviews.card_id = cards.id)"),
            kCards);
  // A gem per answer, and the studied day's 5 once, by the day's first answer
  // whichever thread stored it.
  constexpr int kStudiedDayGems = 5;
  EXPECT_EQ(count("SELECT gems FROM user_stats WHERE user_id = 'local'"), answers + kStudiedDayGems);
  EXPECT_EQ(count("SELECT streak FROM user_stats WHERE user_id = 'local'"), 1);
}

}  // namespace
}  // namespace travik::facade
