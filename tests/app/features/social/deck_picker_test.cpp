// Sharing a deck with a friend: which decks are offered and how they read,
// and the picker's phases over a database that is missing, fails or answers.
#include <gtest/gtest.h>

#include <QTest>
#include <QThreadPool>

#include "app/shell/frame/work_pools.h"
#include "app/features/social/deck_picker_rows.h"
#include "app/features/social/friend_deck_picker_view_model.h"
#include "app/features/social/social_tab_rebuild.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::social {
namespace {

facade::FfiDeck deck(std::string id, std::string name, int cards) {
  facade::FfiDeck d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.card_count = cards;
  return d;
}

// The rows keep the order they came in: "Verbs" stays ahead of "One", so nothing sorts them by
// name. Counts of zero and below are both dropped, which leaves two of the four decks.
TEST(DeckPickerRows, OnlyDecksWithCardsInTheCoresOrderByTheirLastName) {
  const auto shown = shareable_decks({deck("e", "Empty", 0), deck("v", "Languages::Spanish::Verbs", 5),
                                      deck("o", "One", 1), deck("n", "Negative", -2)});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (PickerDeck{"v", "Verbs", 5}));
  EXPECT_EQ(shown[1], (PickerDeck{"o", "One", 1}));
}

TEST(DeckPickerRows, CountsAndSpokenLabels) {
  struct Case {
    PickerDeck deck;
    const char* count;
    const char* label;
  };
  // The count text and the spoken label are checked separately for each deck. The 1200 row pins
  // plain digits, with no thousands separator.
  const Case cases[] = {
      {{"a", "Verbs", 1}, "1 card", "Share Verbs, 1 cards"},
      {{"b", "Kanji", 5}, "5 cards", "Share Kanji, 5 cards"},
      {{"c", "Big", 1200}, "1200 cards", "Share Big, 1200 cards"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(card_count_text(c.deck.card_count), c.count);
    EXPECT_EQ(share_deck_label(c.deck), c.label);
  }
  EXPECT_EQ(picker_display_name("Plain"), "Plain");
  // The text after the last "::" is empty here, and that empty text is the result; there is no
  // fallback to the part before it.
  EXPECT_EQ(picker_display_name("Trailing::"), "");
}

// Each test hands read() and the pool to a model, sets the fields below to choose the next answer,
// calls load() and waits in settled_phase(). TearDown drains the pool while those fields still
// exist, because the read uses them through the fixture pointer.
struct PickerFixture : ::testing::Test {
  void SetUp() override { app::test::ensure_qt_application(); }
  void TearDown() override { pool.waitForDone(); }

  // The read as the database answers it now: none while `open` is false.
  FriendDeckPickerViewModel::DecksRead read() {
    // The fields are looked at when the read runs, not when the function is made, so one model can
    // meet a different answer on each load. `open` is tested before `fail`, so a missing database
    // wins when both would apply.
    return [this](const std::string& user) -> facade::FfiResult<facade::FfiDashboardData> {
      // Recorded ahead of the failure checks, so that refused reads count too.
      asked_for.push_back(user);
      if (!open) return std::unexpected(facade::FfiError::database("not open"));
      if (fail) return std::unexpected(facade::FfiError::database("disk I/O error"));
      facade::FfiDashboardData data;
      data.decks = decks;
      return data;
    };
  }
  QString settled_phase(FriendDeckPickerViewModel& model) {
    // Waiting this way keeps events running, so a result delivered through the event loop can
    // arrive. The outcome of the wait is ignored: after five seconds the phase is still "loading"
    // and the caller's comparison fails.
    QTest::qWaitFor([&] { return model.phase() != "loading"; }, 5000);
    return model.phase();
  }

  travik::app::WaitingPool pool;
  bool open = false, fail = false;
  std::vector<facade::FfiDeck> decks;
  std::vector<std::string> asked_for;
};

TEST_F(PickerFixture, PhasesFollowTheDatabaseAndTryAgainReadsAnew) {
  FriendDeckPickerViewModel model(
      read(), [] { return std::string("local"); }, &pool);
  EXPECT_EQ(model.phase(), "loading");
  model.load();
  EXPECT_EQ(settled_phase(model), "error");
  EXPECT_TRUE(model.decks().isEmpty());

  // The fields change only once the previous load has settled, so no read is using them meanwhile.
  open = true;
  decks = {deck("e", "Empty", 0)};
  model.load();
  // A new load must leave the old "error" at once; otherwise settled_phase() would return that
  // stale phase without waiting.
  EXPECT_EQ(model.phase(), "loading");
  EXPECT_EQ(settled_phase(model), "empty");

  decks = {deck("e", "Empty", 0), deck("v", "Languages::Spanish::Verbs", 5), deck("o", "One", 1)};
  model.load();
  ASSERT_EQ(settled_phase(model), "content");
  const auto rows = model.decks();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap()["id"].toString(), "v");
  EXPECT_EQ(rows[0].toMap()["name"].toString(), "Verbs");
  EXPECT_EQ(rows[0].toMap()["countText"].toString(), "5 cards");
  EXPECT_EQ(rows[1].toMap()["accessibleName"].toString(), "Share One, 1 cards");

  fail = true;
  model.load();
  EXPECT_EQ(settled_phase(model), "error");
  // Four loads give four reads, each for the user the model was given, including the first and
  // last, which failed.
  EXPECT_EQ(asked_for, (std::vector<std::string>{"local", "local", "local", "local"}));
}

TEST_F(PickerFixture, AFailedReadIsLoggedWithItsCause) {
  travik::app::TravikLogger logger{travik::app::AppClock::system()};
  open = true;
  fail = true;
  FriendDeckPickerViewModel model(
      read(), [] { return std::string("local"); }, &pool, &logger);
  model.load();
  ASSERT_EQ(settled_phase(model), "error");
  ASSERT_EQ(logger.entries().size(), 1u);
  const travik::app::LogEntry& entry = logger.entries().front();
  EXPECT_EQ(entry.level, travik::app::LogLevel::error);
  EXPECT_EQ(entry.context, "FriendDeckPickerViewModel::load");
  EXPECT_TRUE(entry.message.contains("disk I/O error")) << entry.message.toStdString();
}

TEST_F(PickerFixture, WithoutServicesItFailsAtOnce) {
  // With no read, user or pool given, load() must set the phase itself before it returns, as
  // nothing here waits.
  FriendDeckPickerViewModel model;
  model.load();
  EXPECT_EQ(model.phase(), "error");
}

}  // namespace
}  // namespace travik::features::social
