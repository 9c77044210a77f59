// The generate screen's own state: the decks and the chosen one, the
// confirmation banner, and the one error every part reports through.
#include "app/features/generate/generate_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/shell/app_notifications.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

class GenerateViewModelTest : public GenerateScreenTest {};

TEST_F(GenerateViewModelTest, LoadingChoosesTheFirstDeckAndReplacesOneThatIsGone) {
  load();
  EXPECT_EQ(model_.selected_deck_id(), "d1");
  model_.set_selected_deck_id("d2");
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_deck_id(), "d2");
  core_->decks = {deck("d3", "Chemistry")};
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_deck_id(), "d3");
  core_->decks.clear();
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_deck_id(), "");
  EXPECT_EQ(model_.error(), "");
  core_->decks_error = "disk I/O error";
  core_->decks = {deck("d1", "Biology")};
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "Couldn't load decks: disk I/O error");
  EXPECT_TRUE(model_.available_decks().isEmpty());
}

TEST_F(GenerateViewModelTest, AClosedDatabaseIsSaidPerOperation) {
  core_->open = false;
  model_.loadDocuments();
  EXPECT_EQ(model_.error(), "Database not initialized");
  model_.sources()->uploadDocument(QUrl::fromLocalFile(write("a.txt", "x")));
  EXPECT_EQ(model_.error(), "Database not available");
  EXPECT_FALSE(model_.sources()->is_uploading());
  model_.staging()->approveSelectedCards();
  EXPECT_EQ(model_.error(), "Database unavailable.");
}

// The image-occlusion entry opens its editor for the chosen deck only.
TEST_F(GenerateViewModelTest, TheOcclusionEntryNeedsADeck) {
  load();
  EXPECT_TRUE(model_.requireChosenDeck());
  EXPECT_EQ(model_.error(), "");
  model_.set_selected_deck_id("");
  EXPECT_FALSE(model_.requireChosenDeck());
  EXPECT_EQ(model_.error(), "Select a deck first");
}

// The parts report through the screen: a failure of any of them is the
// screen's one error (a newer one replaces it, Dismiss clears it), and the
// screen is busy while any part's work runs.
TEST_F(GenerateViewModelTest, EveryPartReportsThroughTheScreensErrorAndBusy) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.jobs()->generateCards();
  ASSERT_TRUE(settle());
  core_->approve_error = "FOREIGN KEY constraint failed";
  model_.staging()->approveSelectedCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "Failed to add cards: FOREIGN KEY constraint failed");
  model_.topic_cards()->generateTopicCards();  // no topic typed
  EXPECT_EQ(model_.error(), "Enter a topic to generate cards");
  model_.clearError();
  EXPECT_EQ(model_.error(), "");

  auto gate = std::make_shared<Gate>();
  core_->upload_gates = {gate};
  model_.sources()->uploadDocument(QUrl::fromLocalFile(write("notes.txt", "some notes")));
  EXPECT_TRUE(model_.busy());
  gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.sources()->document_count(), 3);
}

// The tab reloads the screen through the screen's own loads: the sources'
// documents, then the decks.
TEST_F(GenerateViewModelTest, TheScreensLoadReadsTheSourcesAndTheDecks) {
  model_.loadDocuments();
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.sources()->document_count(), 2);
  EXPECT_EQ(model_.available_decks().size(), 2);
}

// The screen's loads are of kinds: a load of the decks that starts and ends
// while the documents still load leaves the documents' outcome to apply,
// and the other way round.
TEST_F(GenerateViewModelTest, ALoadOfOneKindNeverDropsAnotherKindsLoad) {
  struct Case {
    const char* name;
    bool documents_wait;  // else the decks wait
  };
  for (const Case& c : {Case{"documents wait", true}, Case{"decks wait", false}}) {
    SCOPED_TRACE(c.name);
    GenerateViewModel model{core_, &pool_, {}, {}};
    auto older = std::make_shared<Gate>();
    auto& gates = c.documents_wait ? core_->documents_gates : core_->decks_gates;
    {
      std::lock_guard lock(core_->mutex);
      gates = {older};
    }
    if (c.documents_wait) {
      model.loadDocuments();
      ASSERT_TRUE(QTest::qWaitFor([&] { return core_->gates_taken(gates); }, 5000));
      model.loadDecks();
      ASSERT_TRUE(QTest::qWaitFor([&] { return model.available_decks().size() == 2; }, 5000));
    } else {
      model.loadDecks();
      ASSERT_TRUE(QTest::qWaitFor([&] { return core_->gates_taken(gates); }, 5000));
      model.loadDocuments();
      ASSERT_TRUE(QTest::qWaitFor([&] { return model.sources()->document_count() == 2; }, 5000));
    }
    EXPECT_TRUE(model.busy());
    older->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.busy(); }, 5000));
    EXPECT_EQ(model.sources()->document_count(), 2);
    EXPECT_EQ(model.available_decks().size(), 2);
    EXPECT_EQ(model.selected_deck_id(), "d1");
  }
}

}  // namespace
}  // namespace travik::features::generate
