// The staging area: drafts edited, deleted, discarded and approved, and the
// row model that follows them row by row.
#include "app/features/generate/staging_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/shell/app_notifications.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

// Follows drafts from a generation job into the staging area and out again. Each test queues the
// drafts a job will return in core_->jobs, calls generateCards() and settles, then edits, deletes,
// discards or approves them. The core's work ends later than the call, so settle() has to come
// before the results are read. The outcome is checked where it shows: the pending records, the row
// model, the source's count, and the messages and announcements.
class StagingTest : public GenerateScreenTest {};

// A source's row counts its drafts awaiting review as they are drafted and
// as they leave the staging area, each way they can leave it.
TEST_F(StagingTest, ASourcesDraftsAwaitingReviewFollowTheStagingArea) {
  // The calls are kept as functions so that one loop can run the same steps for each way of
  // leaving. Both drafts are selected, so approval takes them both.
  const std::vector<std::pair<const char*, std::function<void()>>> leaving = {
      {"approved", [&] { model_.staging()->approveSelectedCards(); }},
      {"discarded", [&] { model_.staging()->discardAllPendingCards(); }},
      {"deleted one by one",
       [&] { model_.staging()->deletePendingCard("p1"), model_.staging()->deletePendingCard("p2"); }}};
  for (const auto& [how, leave] : leaving) {
    SCOPED_TRACE(how);
    // Set afresh for each pass, with a stored count of 0: the 2 seen later comes from the drafts
    // made in this session.
    core_->documents = {FfiDocument{"doc", "a.pdf", "pdf", 10, 1, "", 0}};
    load();
    const auto awaiting = [&] {
      return model_.sources()->documents()[0].toMap()["pendingText"].toString().toStdString();
    };
    EXPECT_EQ(awaiting(), "");
    core_->jobs.push_back({nullptr, {}, {draft("p1"), draft("p2")}});
    model_.jobs()->generateCards();
    ASSERT_TRUE(settle());
    EXPECT_EQ(awaiting(), "2 awaiting review");
    leave();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.staging()->pending_count(), 0);
    EXPECT_EQ(awaiting(), "");
  }
}

TEST_F(StagingTest, ApprovalAddsTheSelectedDraftsAndTellsTheApplication) {
  load();
  // The false leaves c2 unselected, so one of the two drafts counts as selected.
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2", false)}});
  model_.jobs()->generateCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.staging()->selected_pending_count(), 1);
  // The number the core reports as added, which the success message repeats.
  core_->approve_count = 1;
  model_.staging()->approveSelectedCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->approved_deck, "d1");
  EXPECT_EQ(model_.success_message(), "Added 1 cards to Biology");
  EXPECT_EQ(chimes_, 1);
  EXPECT_EQ(announced_, QStringList{app::notification_name::cardsApproved});
  // The unselected c2 is gone as well: a successful approval ends the whole staging area and
  // returns the job state to idle.
  EXPECT_EQ(model_.staging()->pending_count(), 0);
  EXPECT_EQ(model_.jobs()->generation_state(), "idle");
}

TEST_F(StagingTest, AFailedApprovalKeepsTheDrafts) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.jobs()->generateCards();
  ASSERT_TRUE(settle());
  core_->approve_error = "FOREIGN KEY constraint failed";
  model_.staging()->approveSelectedCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "Failed to add cards: FOREIGN KEY constraint failed");
  // The draft must survive the failure so that the learner can try again. No chime sounds and
  // nothing is announced, since no card was added.
  EXPECT_EQ(model_.staging()->pending_count(), 1);
  EXPECT_EQ(chimes_, 0);
  EXPECT_TRUE(announced_.isEmpty());
}

TEST_F(StagingTest, EditsPatchTheirDraftByIdOnly) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2")}});
  model_.jobs()->generateCards();
  ASSERT_TRUE(settle());
  // The row shows the edit as stored: without the script the store removed.
  model_.staging()->updatePendingCard("c2", "new front<script>alert(1)</script>", "new back", false);
  // No draft has this id. The edit must neither add a row nor touch another one, which the two
  // records below confirm.
  model_.staging()->updatePendingCard("gone", "x", "y", true);
  ASSERT_TRUE(settle());
  const auto& cards = model_.staging()->pending_records();
  ASSERT_EQ(cards.size(), 2u);
  // Compares the whole record, so a change to another field of the untouched draft would show too.
  EXPECT_EQ(cards[0], draft("c1"));
  EXPECT_EQ(cards[1].front_content, "new front");
  EXPECT_EQ(cards[1].back_content, "new back");
  EXPECT_FALSE(cards[1].selected);
  model_.staging()->deletePendingCard("c1");
  ASSERT_TRUE(settle());
  ASSERT_EQ(model_.staging()->pending_records().size(), 1u);
  EXPECT_EQ(model_.staging()->pending_records()[0].id, "c2");
}

// An edit the store refused changes nothing and says so; one it kept but
// could not read back is no failure: the row shows the edit as sent.
TEST_F(StagingTest, AnEditSaysWhetherItWasKept) {
  const struct {
    const char* what;
    QString update_error;
    QString pending_error;
    QString shown;
    std::string front;  // the row's front afterwards
  } cases[] = {
      {"refused", "database is locked", "", "Couldn't save card edit: database is locked", "front c1"},
      {"kept, not read back", "", "disk I/O error", "Card edit saved, but couldn't be reloaded: disk I/O error",
       "edited front"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before loading, because the error set by the previous case would otherwise still be
    // in force while this one prepares its draft.
    core_->update_error.clear();
    core_->pending_error.clear();
    load();
    core_->jobs.push_back({nullptr, {}, {draft("c1")}});
    model_.jobs()->generateCards();
    ASSERT_TRUE(settle());
    // Set only once the draft is staged, so that the failure strikes the edit and not the job. The
    // first error refuses the write; the second lets it through and fails the reading back.
    core_->update_error = c.update_error;
    core_->pending_error = c.pending_error;
    model_.staging()->updatePendingCard("c1", "edited front", "back c1", true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.error().toStdString(), c.shown.toStdString());
    ASSERT_EQ(model_.staging()->pending_records().size(), 1u);
    // A refused edit leaves "front c1". A kept one shows the text as sent, since going back to the
    // old text would hide a change that was stored.
    EXPECT_EQ(model_.staging()->pending_records()[0].front_content, c.front);
  }
}

// The list changes row by row: an edit redraws its row, a deletion removes
// its row, and only a new job's drafts replace the whole list.
TEST_F(StagingTest, TheStagingListChangesOnlyTheRowsThatChanged) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2"), draft("c3")}});
  model_.jobs()->generateCards();
  ASSERT_TRUE(settle());
  auto* list = model_.staging()->staged_cards();
  ASSERT_EQ(list->rowCount(), 3);
  const auto roles = list->roleNames();
  // Finds a role by its name, as the view does, so the test does not depend on role numbers.
  const auto value = [&](int row, const char* role) { return list->data(list->index(row), roles.key(role)); };
  EXPECT_EQ(value(1, "frontLine").toString(), "front c2");
  // The spies start after the first drafts have arrived, so that filling the list is not counted
  // among the changes.
  QSignalSpy resets(list, &QAbstractItemModel::modelReset);
  QSignalSpy changes(list, &QAbstractItemModel::dataChanged);
  QSignalSpy removals(list, &QAbstractItemModel::rowsRemoved);

  model_.staging()->updatePendingCard("c2", "<b>new</b> front", "back c2", false);
  ASSERT_TRUE(settle());
  ASSERT_EQ(changes.size(), 1);
  // The signal carries the first and last changed cells; both in row 1 means that c2's row alone
  // is redrawn.
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);
  // The row shows the text as the store kept it, without the markup that was sent.
  EXPECT_EQ(value(1, "frontLine").toString(), "new front");
  EXPECT_FALSE(value(1, "selected").toBool());

  model_.staging()->deletePendingCard("c1");
  ASSERT_TRUE(settle());
  ASSERT_EQ(removals.size(), 1);
  // The arguments are the parent, the first row and the last row, so this is the first row
  // removed.
  EXPECT_EQ(removals[0][1].toInt(), 0);
  // Still the one change from the edit: the rows that move up are not redrawn, and the list is not
  // reset.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(resets.size(), 0);
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(value(0, "id").toString(), "c2");
  EXPECT_EQ(value(1, "id").toString(), "c3");

  core_->jobs.push_back({nullptr, {}, {draft("n1")}});
  model_.jobs()->generateCards();
  ASSERT_TRUE(settle());
  // The first reset of the test comes with the new job, whose one draft replaces c2 and c3.
  EXPECT_EQ(resets.size(), 1);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(value(0, "id").toString(), "n1");
}

}  // namespace
}  // namespace travik::features::generate
