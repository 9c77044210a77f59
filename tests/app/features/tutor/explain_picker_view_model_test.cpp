/*
 * Drives ExplainPickerViewModel against an in-memory core and checks which decks it offers, which
 * cards pass the search, and which phase it reports. The usual path is loadDecks, which also
 * chooses a deck and loads its cards, then a wait until the model is no longer busy, then reads of
 * its properties. Loads run on a pool while the test thread may change the data, so the fake core
 * copies its decks and cards out under one mutex. A gate per deck can hold a card load back, which
 * lets a test decide the order in which two loads finish.
 */
#include "app/features/tutor/explain_picker_view_model.h"

#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include "app/shell/frame/work_pools.h"
#include "tests/app/features/tutor/fake_gate.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::tutor {
namespace {

class FakePickerCore final : public ExplainPickerCore {
 public:
  bool available() override { return true; }
  std::expected<std::vector<PickerDeck>, QString> load_decks(const std::string&) override {
    std::lock_guard lock(mutex);
    if (!deck_error.isEmpty()) return std::unexpected(deck_error);
    return decks;
  }
  std::expected<std::vector<PickerCard>, QString> load_cards(const std::string& deck_id) override {
    std::shared_ptr<test::Gate> gate;
    {
      std::lock_guard lock(mutex);
      // Looking up a deck without a gate inserts a null pointer, and the load then goes straight
      // on.
      gate = gates[deck_id];
    }
    // The wait happens with the mutex released. Holding it here would block the load of every
    // other deck until the gate opens, and one test needs another deck's cards to arrive first.
    if (gate) gate->pass();
    std::lock_guard lock(mutex);
    if (deck_id == "broken") return std::unexpected(QStringLiteral("Couldn't load cards: Database error: x"));
    return cards[deck_id];
  }

  std::mutex mutex;
  std::vector<PickerDeck> decks;
  QString deck_error;
  std::map<std::string, std::vector<PickerCard>> cards;
  std::map<std::string, std::shared_ptr<test::Gate>> gates;
};

class ExplainPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    // The deck without cards comes first, so choosing "bio" shows that the model skips empty decks
    // and doesn't just take the first entry.
    core_->decks = {{"empty", "Empty", 0}, {"bio", "Biology", 2}, {"chem", "Chemistry", 1}};
    core_->cards["bio"] = {{"c1", "bio", "Mitochondria", "Powerhouse of the cell"}, {"c2", "bio", "", "Ribosome"}};
    core_->cards["chem"] = {{"c3", "chem", "Benzene", "C6H6"}};
  }
  // This body runs before any member is destroyed, so workers finish while the core and the model
  // still exist.
  ~ExplainPickerTest() override { pool_.waitForDone(); }

  // qWaitFor keeps processing events while it waits, so work queued for the test thread can run.
  // It gives false after five seconds.
  bool idle() {
    return QTest::qWaitFor([&] { return !model_.busy(); }, 5000);
  }
  QStringList ids(const QVariantList& list) {
    QStringList out;
    for (const QVariant& item : list) out.append(item.toMap().value("id").toString());
    return out;
  }

  // Members are destroyed bottom up: the model holds a plain pointer to the pool and must go
  // before it.
  travik::app::WaitingPool pool_;
  std::shared_ptr<FakePickerCore> core_ = std::make_shared<FakePickerCore>();
  ExplainPickerViewModel model_{core_, &pool_};
};

TEST_F(ExplainPickerTest, OffersDecksWithCardsAndChoosesTheFirst) {
  EXPECT_EQ(model_.load_phase(), "noDecks");
  model_.loadDecks();
  ASSERT_TRUE(idle());
  EXPECT_EQ(ids(model_.decks()), (QStringList{"bio", "chem"}));
  EXPECT_EQ(model_.selected_deck_id(), "bio");
  EXPECT_EQ(model_.load_phase(), "content");
  EXPECT_EQ(ids(model_.filtered_cards()), (QStringList{"c1", "c2"}));
}

TEST_F(ExplainPickerTest, TheSearchMatchesFrontThenBackIgnoringCase) {
  model_.loadDecks();
  ASSERT_TRUE(idle());
  struct Case {
    QString search;
    QStringList ids;
    QString phase;
  } cases[] = {
      {"", {"c1", "c2"}, "content"},     {"   ", {"c1", "c2"}, "content"}, {"MITO", {"c1"}, "content"},
      {" ribosome ", {"c2"}, "content"}, {"zebra", {}, "noMatches"},
  };
  // The search is trimmed, so three spaces count as no search. Card c2 has an empty front, so "
  // ribosome " can find it only through its back.
  for (const Case& c : cases) {
    model_.set_search(c.search);
    EXPECT_EQ(ids(model_.filtered_cards()), c.ids) << c.search.toStdString();
    EXPECT_EQ(model_.load_phase(), c.phase) << c.search.toStdString();
  }
}

TEST_F(ExplainPickerTest, ALoadForADeckNoLongerChosenIsDropped) {
  model_.loadDecks();
  ASSERT_TRUE(idle());
  auto slow = std::make_shared<test::Gate>();
  // Written without the mutex, which works because idle() has just returned and no load is reading
  // the map.
  core_->gates["chem"] = slow;
  model_.set_selected_deck_id("chem");
  EXPECT_EQ(model_.load_phase(), "loading");
  model_.set_selected_deck_id("bio");
  // Waits for the cards and not for idle(), because the "chem" load is still held at its gate.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ids(model_.filtered_cards()) == QStringList{"c1", "c2"}; }, 5000));
  // Only now can the late "chem" result come in. If the model took it, the list below would hold
  // c3.
  slow->open();
  ASSERT_TRUE(idle());
  EXPECT_EQ(ids(model_.filtered_cards()), (QStringList{"c1", "c2"}));
  EXPECT_FALSE(model_.is_loading());
}

TEST_F(ExplainPickerTest, AChosenDeckThatIsGoneIsReplaced) {
  model_.loadDecks();
  ASSERT_TRUE(idle());
  model_.set_selected_deck_id("chem");
  ASSERT_TRUE(idle());
  {
    std::lock_guard lock(core_->mutex);
    core_->decks = {{"bio", "Biology", 2}};
  }
  model_.loadDecks();
  ASSERT_TRUE(idle());
  EXPECT_EQ(model_.selected_deck_id(), "bio");
  EXPECT_EQ(ids(model_.filtered_cards()), (QStringList{"c1", "c2"}));
}

TEST_F(ExplainPickerTest, FailuresShowInTheErrorPhase) {
  core_->deck_error = "Couldn't load decks: Database error: locked";
  model_.loadDecks();
  ASSERT_TRUE(idle());
  EXPECT_EQ(model_.load_phase(), "error");
  EXPECT_EQ(model_.error(), "Couldn't load decks: Database error: locked");

  core_->deck_error.clear();
  // "broken" is first and claims three cards, so it is chosen automatically: the deck load
  // succeeds and the card load fails. Choosing "bio" afterwards must clear that error.
  core_->decks = {{"broken", "Broken", 3}, {"bio", "Biology", 2}};
  model_.loadDecks();
  ASSERT_TRUE(idle());
  EXPECT_EQ(model_.load_phase(), "error");
  EXPECT_EQ(model_.error(), "Couldn't load cards: Database error: x");
  EXPECT_FALSE(model_.has_cards());
  model_.set_selected_deck_id("bio");
  ASSERT_TRUE(idle());
  EXPECT_EQ(model_.load_phase(), "content");
}

}  // namespace
}  // namespace travik::features::tutor
