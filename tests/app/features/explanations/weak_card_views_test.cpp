// The deck audit and the weak-spot views' models: what they publish of a
// report (counts, lines, each row's words), an audit that is asked again
// while it runs, a failure in the learner's words, and both over the real
// core, also after a switch of account.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <atomic>
#include <limits>
#include <mutex>

#include "app/shell/frame/work_pools.h"
#include "app/features/explanations/deck_audit_view_model.h"
#include "app/features/explanations/explain_texts.h"
#include "app/features/explanations/facade_weak_card_finder.h"
#include "app/features/explanations/weak_spots_view_model.h"
#include "tests/app/shell/account/switchable_session.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"

namespace travik::features {
namespace {

using explanations::WeakCardFinder;
using facade::FfiAuditCandidate;
using facade::FfiDeckAuditReport;
using facade::FfiWeakSpotsReport;

// Answers with the report a test set; an audit can be held until released.
class FakeFinder final : public WeakCardFinder {
 public:
  // Runs on a pool thread while the test thread watches the model. The call is counted and its
  // deck noted before the wait, so a held audit already shows in both; the report is read only
  // after release.
  std::expected<FfiDeckAuditReport, QString> audit_deck(const std::string& deck_id, const std::string&) override {
    ++audits;
    {
      // Locked for the push alone, so the mutex is not kept while the audit is held.
      std::lock_guard lock(mutex);
      decks.push_back(deck_id);
    }
    while (hold) std::this_thread::yield();
    // Read after the hold ends. What a test writes before it sets hold to false is therefore
    // visible here, and is what this audit returns.
    if (failure) return std::unexpected(*failure);
    return audit;
  }
  // Neither counted nor held: no test needs to catch a weak-spots load midway.
  std::expected<FfiWeakSpotsReport, QString> weak_spots(const std::string&) override {
    if (failure) return std::unexpected(*failure);
    return spots;
  }

  // Guards decks only. The reports and the failure are plain fields, so a test changes them while
  // no job reads them: between runs, or while an audit is held.
  std::mutex mutex;
  std::vector<std::string> decks;
  std::atomic<int> audits{0};
  std::atomic<bool> hold{false};
  // When set, it wins over the report in both calls.
  std::optional<QString> failure;
  FfiDeckAuditReport audit;
  FfiWeakSpotsReport spots;
};

// Fills the struct by position, with "d1" as the deck of each candidate.
FfiAuditCandidate candidate(std::string id, std::string front, std::string reason, int lapses, double recall) {
  return {std::move(id), "d1", std::move(front), std::move(reason), lapses, recall};
}

class WeakCardViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
  void TearDown() override {
    // Released before the wait. A test that stops at a failed ASSERT with hold still true would
    // otherwise leave the audit spinning and waitForDone would not return.
    finder->hold = false;
    pool.waitForDone();
  }
  static bool settle(const std::function<bool()>& done) { return app::test::wait_until(done, 30'000); }

  travik::app::WaitingPool pool;
  std::shared_ptr<FakeFinder> finder = std::make_shared<FakeFinder>();
};

TEST_F(WeakCardViewsTest, AnAuditPublishesItsSummaryOrTheCleanLine) {
  struct Case {
    std::uint32_t weak;
    std::uint32_t total;
    const char* summary;
  };
  // The noun follows the number of weak cards: 1 gives "card", 0 and 2 give "cards".
  const Case cases[] = {
      {1, 40, "1 weak card out of 40"},
      {0, 40, "0 weak cards out of 40"},
      {2, 2, "2 weak cards out of 2"},
  };
  for (const auto& c : cases) {
    // The candidate list stays empty even when the count is 1 or 2, so the summary has to come
    // from the report's counts and not from its rows.
    finder->audit = {{}, c.weak, c.total};
    // A new model for each case, so that the check for an empty summary starts without a report.
    DeckAuditViewModel model(finder, &pool);
    EXPECT_EQ(model.summary_text(), "");  // nothing before a report
    model.audit();
    ASSERT_TRUE(settle([&] { return model.has_report(); }));
    EXPECT_FALSE(model.is_loading());
    EXPECT_EQ(model.summary_text(), c.summary);
    EXPECT_EQ(model.total_cards(), static_cast<int>(c.total));
  }
  // A total of one checks the singular in the line for a deck without weak cards: "all 1 card".
  finder->audit = {{}, 0, 1};
  DeckAuditViewModel clean(finder, &pool);
  clean.audit();
  ASSERT_TRUE(settle([&] { return clean.has_report(); }));
  EXPECT_EQ(clean.clean_text(),
            "I checked all 1 card and none of them are failing you. Keep reviewing and I'll flag anything that starts "
            "to slip.");
}

TEST_F(WeakCardViewsTest, AnAuditsRowsCarryTheirOwnWords) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row covers one rule. 0.876 rounds to 88%, and 0.005, half a percent, rounds up to 1%.
  // Negative lapses drop out of the detail. The reason is matched by exact case, so
  // "LAPSE_THRESHOLD" is unknown and gets the general badge "Needs attention".
  finder->audit = {{candidate("c1", "Capital of Peru", "lapse_threshold", 4, 0.876),
                    candidate("c2", "<img src=x>", "low_retrievability", -2, 0.005),
                    candidate("c3", "Odd one", "LAPSE_THRESHOLD", 1, nan)},
                   3,
                   40};
  DeckAuditViewModel model(finder, &pool);
  model.setProperty("deckId", "deck-7");
  model.audit();
  ASSERT_TRUE(settle([&] { return model.has_report(); }));
  // Comparing the whole list also shows that the finder was asked exactly once.
  EXPECT_EQ(finder->decks, std::vector<std::string>{"deck-7"});
  const QVariantList rows = model.candidates();
  ASSERT_EQ(rows.size(), 3);
  struct Row {
    const char* detail;
    const char* badge;
    const char* tone;
    int lapses;
  };
  const Row expected[] = {
      {"4 lapses · 88% recall", "Keeps failing", "danger", 4},
      {"1% recall", "Slipping away", "warning", 0},  // negative lapses count 0
      {"1 lapse", "Needs attention", "accent", 1},   // no percentage for a recall that is not a number
  };
  for (int i = 0; i < 3; ++i) {
    const QVariantMap row = rows[i].toMap();
    EXPECT_EQ(row.value("detail").toString(), expected[i].detail) << i;
    EXPECT_EQ(row.value("badgeLabel").toString(), expected[i].badge) << i;
    EXPECT_EQ(row.value("badgeTone").toString(), expected[i].tone) << i;
    EXPECT_EQ(row.value("lapses").toInt(), expected[i].lapses) << i;
  }
  // The spoken text joins the card's front and the badge, and leaves out the lapses and the
  // recall.
  EXPECT_EQ(rows[0].toMap().value("spoken").toString(), "Weak card. Capital of Peru. Keeps failing.");
  EXPECT_EQ(rows[1].toMap().value("frontExcerpt").toString(), "<img src=x>");  // as sent; the view shows it as text
}

TEST_F(WeakCardViewsTest, AnAuditAskedAgainWhileItRunsChangesNothing) {
  finder->audit = {{}, 1, 40};
  DeckAuditViewModel model(finder, &pool);
  model.audit();
  ASSERT_TRUE(settle([&] { return model.has_report(); }));

  // Again: the old report goes at once, and a second ask while it runs is ignored.
  finder->hold = true;
  // With the finder held, the state right after the call can be checked without racing the result.
  model.audit();
  EXPECT_TRUE(model.is_loading());
  EXPECT_FALSE(model.has_report());
  EXPECT_EQ(model.summary_text(), "");
  model.audit();
  // Changed while the audit is held. The fake reads its report after release, so the running audit
  // returns 2 and not the old 1.
  finder->audit = {{}, 2, 40};
  finder->hold = false;
  ASSERT_TRUE(settle([&] { return !model.is_loading(); }));
  // Lets a wrongly queued third audit finish before the calls are counted; without this the count
  // could be read too early.
  pool.waitForDone();
  // Two calls: the first audit and the held one. The ask in between added none.
  EXPECT_EQ(finder->audits.load(), 2);
  EXPECT_EQ(model.summary_text(), "2 weak cards out of 40");
}

TEST_F(WeakCardViewsTest, AFailedAuditSaysWhyAndTheNextOneStartsClean) {
  finder->failure = "The audit couldn't finish. Please try again.";
  DeckAuditViewModel model(finder, &pool);
  model.audit();
  // Waits for the error as well, because a model that has not loaded anything is also not loading.
  ASSERT_TRUE(settle([&] { return !model.is_loading() && !model.error().isEmpty(); }));
  EXPECT_FALSE(model.has_report());
  EXPECT_EQ(model.error(), "The audit couldn't finish. Please try again.");

  finder->failure.reset();
  finder->audit = {{}, 0, 3};
  // Held so that the cleared error is seen while the audit runs, not only after it has succeeded.
  finder->hold = true;
  model.audit();
  EXPECT_TRUE(model.error().isEmpty());  // cleared before it starts
  finder->hold = false;
  ASSERT_TRUE(settle([&] { return model.has_report(); }));
  EXPECT_TRUE(model.error().isEmpty());
}

TEST_F(WeakCardViewsTest, WithoutTheCoreTheViewsSayTheDatabaseIsMissing) {
  // Built without a finder, a pool or services. The error is there as soon as audit() returns, so
  // nothing has to be waited for.
  DeckAuditViewModel audit;
  audit.audit();
  EXPECT_EQ(audit.error(), "Database not available");
  EXPECT_FALSE(audit.is_loading());
  EXPECT_FALSE(audit.has_report());
  WeakSpotsViewModel spots;
  spots.load();
  EXPECT_EQ(spots.error(), "Database not available");
  EXPECT_FALSE(spots.loaded());
}

TEST_F(WeakCardViewsTest, AuditFailuresInTheLearnersWords) {
  using facade::FfiError;
  // Database and crypto errors are replaced by a general line that keeps technical detail from the
  // learner. Errors about a missing or invalid item pass their own text through.
  const std::pair<FfiError, QString> cases[] = {
      {FfiError::database("disk I/O error"), "The audit couldn't finish. Please try again."},
      {FfiError::crypto("bad key"), "The audit couldn't finish. Please try again."},
      {FfiError::not_found("Deck with id 'x'"), "Deck with id 'x'"},
      {FfiError::invalid_input("deck_id is empty"), "deck_id is empty"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(explanations::audit_error_text(error), text) << error.message();
}

TEST_F(WeakCardViewsTest, WeakSpotsPublishTheirLinesCountsAndRows) {
  // A null leech or leech_spoken means the case does not check that text.
  struct Case {
    int weak_cards;
    int scanned;
    int leeches;
    const char* intro;
    const char* count;
    const char* leech;
    const char* leech_spoken;
  };
  // The first two cases differ in singular and plural. The third has no weak cards, which switches
  // the intro to another sentence, and a negative leech count, which must be published as 0.
  const Case cases[] = {
      {7, 250, 3,
       "7 weak cards out of 250 scanned. Click any one and I'll tell you why it keeps failing — and offer a fix.",
       "7 weak cards out of 250 scanned", "3 LEECHES", "3 leech cards"},
      {1, 40, 1,
       "1 weak card out of 40 scanned. Click any one and I'll tell you why it keeps failing — and offer a fix.",
       "1 weak card out of 40 scanned", "1 LEECH", nullptr},
      {0, 0, -4, "I scanned 0 cards and none of them are slipping. I'll flag anything that starts to.",
       "0 weak cards out of 0 scanned", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    finder->spots = {};
    for (int i = 0; i < c.weak_cards; ++i) {
      // A recall of 0.125 is 12.5 percent, a half that rounds up to the 13% expected below.
      finder->spots.weak_cards.push_back(candidate("c" + std::to_string(i), "Front", "low_retrievability", 2, 0.125));
    }
    // The second deck is empty: its 0 of 0 must neither break the ratio nor drop the row.
    finder->spots.weak_decks = {{"d1", "Biology", 3, 40}, {"d2", "Empty", 0, 0}};
    finder->spots.leech_count = c.leeches;
    finder->spots.total_cards_scanned = c.scanned;
    WeakSpotsViewModel model(finder, &pool);
    model.load();
    ASSERT_TRUE(settle([&] { return model.loaded(); }));
    EXPECT_EQ(model.intro_text(), c.intro);
    EXPECT_EQ(model.count_text(), c.count);
    EXPECT_EQ(model.leech_count(), std::max(c.leeches, 0));
    if (c.leech) EXPECT_EQ(model.leech_text(), c.leech);
    if (c.leech_spoken) EXPECT_EQ(model.leech_spoken(), c.leech_spoken);
    EXPECT_EQ(model.weak_cards().size(), c.weak_cards);
    // Guarded because the third case has no rows, and reading index 0 of an empty list is out of
    // range.
    if (c.weak_cards > 0) EXPECT_EQ(model.weak_cards()[0].toMap().value("detail").toString(), "2 lapses · 13% recall");
    const QVariantList decks = model.weak_decks();
    ASSERT_EQ(decks.size(), 2);
    EXPECT_EQ(decks[0].toMap().value("ratio").toString(), "3/40 weak");
    EXPECT_EQ(decks[0].toMap().value("spoken").toString(), "Biology: 3 of 40 cards weak");
  }
}

TEST_F(WeakCardViewsTest, AWeakSpotsFailureShowsAndAReloadRecovers) {
  // The model shows the finder's text unchanged; turning errors into the learner's words happens
  // before it gets here.
  finder->failure = "Database error: locked";
  WeakSpotsViewModel model(finder, &pool);
  model.load();
  ASSERT_TRUE(settle([&] { return !model.error().isEmpty(); }));
  EXPECT_FALSE(model.loaded());
  finder->failure.reset();
  finder->spots.total_cards_scanned = 5;
  // The same model loads again, so this also shows that a failure does not block later loads and
  // that its error is cleared.
  model.load();
  ASSERT_TRUE(settle([&] { return model.loaded(); }));
  EXPECT_TRUE(model.error().isEmpty());
  EXPECT_EQ(model.total_scanned(), 5);
}

// Both views over the real core: a deck of one card failed over and over
// and one reviewed fine.
class WeakCardViewsOverFacadeTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    // The other user's card has as many lapses as 'leech', so if ownership were ignored it would
    // turn up in the results and in the totals.
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');
            INSERT INTO decks (id, user_id, name) VALUES ('other', 'someone-else', 'Theirs');
            INSERT INTO cards (id, deck_id, front_content, back_content, stability, lapses) VALUES
              ('leech', 'd1', 'What is <b>ATP</b>?', 'Energy', 20.0, 9),
              ('fine', 'd1', 'Fine card', 'B', 20.0, 0),
              ('theirs', 'other', 'Not yours', 'B', 20.0, 9);)");
  }
  // Makes a new finder for each view model; all of them work on the fixture's one database.
  std::shared_ptr<explanations::FacadeWeakCardFinder> finder() {
    return std::make_shared<explanations::FacadeWeakCardFinder>([db = db_] { return db; });
  }
  // Jobs use the fixture's database, so they have to end before it goes away.
  void TearDown() override { pool.waitForDone(); }

  travik::app::WaitingPool pool;
};

TEST_F(WeakCardViewsOverFacadeTest, TheFailingCardIsListedAndAnotherUsersDeckIsNot) {
  DeckAuditViewModel audit(finder(), &pool);
  audit.setProperty("deckId", "d1");
  audit.audit();
  // Waits for the end of loading, not for a report, so a failed audit stops at the next line with
  // its error printed instead of running into the time limit.
  ASSERT_TRUE(app::test::wait_until([&] { return !audit.is_loading(); }, 30'000));
  ASSERT_TRUE(audit.has_report()) << audit.error().toStdString();
  EXPECT_EQ(audit.total_cards(), 2);
  ASSERT_EQ(audit.candidates().size(), 1);
  const QVariantMap row = audit.candidates()[0].toMap();
  EXPECT_EQ(row.value("cardId").toString(), "leech");
  EXPECT_EQ(row.value("badgeLabel").toString(), "Keeps failing");
  EXPECT_EQ(audit.summary_text(), "1 weak card out of 2");

  DeckAuditViewModel theirs(finder(), &pool);
  theirs.setProperty("deckId", "other");
  theirs.audit();
  ASSERT_TRUE(app::test::wait_until([&] { return !theirs.is_loading(); }, 30'000));
  // Another user's deck gives an error, not an empty report that would read as a deck without weak
  // cards.
  EXPECT_FALSE(theirs.has_report());
  EXPECT_FALSE(theirs.error().isEmpty());

  WeakSpotsViewModel spots(finder(), &pool);
  spots.load();
  ASSERT_TRUE(app::test::wait_until([&] { return spots.loaded(); }, 30'000)) << spots.error().toStdString();
  ASSERT_EQ(spots.weak_cards().size(), 1);
  EXPECT_EQ(spots.weak_cards()[0].toMap().value("cardId").toString(), "leech");
  // Both cards of 'd1' are scanned; the third card in the table belongs to the other user and is
  // not counted.
  EXPECT_EQ(spots.total_scanned(), 2);
}

// Two accounts on one computer: views built while one is signed in read the
// cards of whoever is signed in when the learner asks.
TEST_F(WeakCardViewsOverFacadeTest, AfterASwitchOfAccountTheViewsReadTheNewAccountsCards) {
  const std::string first = "0B7E4C1A-2F3D-4E5B-9A6C-7D8E9F0A1B2C";
  const std::string second = "1B7C3D9E-5F21-4E0A-8C6B-2D94F7E3BB02";
  // Each account owns one card with the same lapses, so reading the wrong account shows up as a
  // wrong card id and not merely as an empty list.
  exec("INSERT INTO decks (id, user_id, name) VALUES ('firsts', '" + first + "', 'Chemistry'), ('seconds', '" + second +
       R"(', 'History');
       INSERT INTO cards (id, deck_id, front_content, back_content, stability, lapses) VALUES
         ('first-leech', 'firsts', 'Symbol of gold?', 'Au', 20.0, 9),
         ('second-leech', 'seconds', 'Year of Hastings?', '1066', 20.0, 9);)");
  app::test::SwitchableSession session;
  session.sign_in(first);
  // Declared after the session and before the views, so it outlives the views that point to it and
  // is gone before the session.
  app::AppServices services(
      {.clock = app::AppClock::system(), .core = [db = db_] { return db; }, .account_session = &session});
  DeckAuditViewModel audit;
  audit.set_services(&services);
  WeakSpotsViewModel spots;
  spots.set_services(&services);

  // Signed in only after both views have their services: an account remembered in set_services
  // would still be the first.
  session.sign_in(second);
  audit.setProperty("deckId", "seconds");
  audit.audit();
  ASSERT_TRUE(app::test::wait_until([&] { return !audit.is_loading(); }, 30'000));
  ASSERT_TRUE(audit.has_report()) << "audited as the first account: " << audit.error().toStdString();
  ASSERT_EQ(audit.candidates().size(), 1);
  EXPECT_EQ(audit.candidates()[0].toMap().value("cardId").toString(), "second-leech");

  // No deck is named here, so the signed-in account alone decides which card comes back.
  spots.load();
  ASSERT_TRUE(app::test::wait_until([&] { return spots.loaded(); }, 30'000)) << spots.error().toStdString();
  ASSERT_EQ(spots.weak_cards().size(), 1);
  EXPECT_EQ(spots.weak_cards()[0].toMap().value("cardId").toString(), "second-leech");
}

}  // namespace
}  // namespace travik::features
