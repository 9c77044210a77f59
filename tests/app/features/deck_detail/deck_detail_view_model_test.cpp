/*
 * Drives the deck screen's view model against an in-memory core, with a fixed clock and a small
 * worker pool. A test sets the fake's answers, calls the model, lets the event loop run until the
 * model is no longer busy, and then reads the model's properties and what the fake recorded. Gates
 * made from promises hold back single answers, so a test can decide which of two overlapping
 * requests finishes last. Because results come back through the event loop, state checked right
 * after a call is the state before the answer arrives.
 */
#include "app/features/deck_detail/deck_detail_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <future>
#include <map>
#include <mutex>

#include "app/shell/frame/work_pools.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/qt_application.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in QString's own
// namespace, which these macros open when Qt is built with one. It makes failed comparisons print
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace travik::features {
namespace {

using namespace deck_detail;
using namespace std::chrono;

// 2031-03-06 12:00:00 UTC.
constexpr std::int64_t kNow = 1930564800;

// The count is the deck's own cards, without its sub-decks. Figures not passed here keep
// DeckSummary's defaults until a test sets them.
DeckSummary deck(std::string id, std::string name, std::string parent, std::int64_t cards) {
  DeckSummary d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.parent_id = std::move(parent);
  d.card_count = cards;
  return d;
}

// A deck of `total` numbered cards served 50 at a time; the test sets the
// other answers and reads what was asked.
class FakeCore : public DeckDetailCore {
 public:
  // Attempts are counted before the error check, so a failed load counts too. The deck list
  // travels as a result of its own inside the answer, which lets a test fail the list while the
  // load succeeds.
  CoreResult<DeckLoad> load(const std::string& deck_id, const std::string& user_id) override {
    std::lock_guard lock(mutex);
    ++loads;
    last_user = user_id;
    if (!load_error.empty()) return std::unexpected(load_error);
    (void)deck_id;
    return DeckLoad{total, page_from(0), decks};
  }
  // The answer is made under the lock, but the wait happens after the lock is released. Waiting
  // with the mutex held would block load() as well, and the reload test needs a load to finish
  // while a page is held back. A held answer therefore shows the data as it was when asked for.
  CoreResult<CardPage> cards_after(const std::string&, const std::string& cursor) override {
    std::shared_future<void> gate;
    CoreResult<CardPage> answer;
    {
      std::lock_guard lock(mutex);
      cursors.push_back(cursor);
      gate = page_gate;
      if (!page_error.empty())
        answer = std::unexpected(page_error);
      else
        answer = page_from(std::stoi(cursor.substr(cursor.find(':') + 1)));
    }
    // A default-constructed shared_future has no state and must not be waited on, so an unset gate
    // means no delay.
    if (gate.valid()) gate.wait();
    return answer;
  }
  CoreResult<std::vector<CardReview>> card_reviews(const std::string& card_id) override {
    std::shared_future<void> gate;
    CoreResult<std::vector<CardReview>> answer;
    {
      std::lock_guard lock(mutex);
      ++review_calls;
      // Only the named card's history waits. Another card's request passes straight through, so it
      // can overtake the held one.
      if (card_id == gated_reviews_card) gate = reviews_gate;
      if (!reviews_error.empty())
        answer = std::unexpected(reviews_error);
      else
        answer = reviews[card_id];
    }
    if (gate.valid()) gate.wait();
    return answer;
  }
  // The time is recorded before the error check, so it can be read even when the profile fails.
  CoreResult<StruggleProfile> struggle_profile(const std::string&, const std::string&, std::int64_t now) override {
    std::lock_guard lock(mutex);
    profile_time = now;
    if (!profile_error.empty()) return std::unexpected(profile_error);
    return profile;
  }
  // Success only lowers the total. Ids are numbered by position, so after deleting c55 of 60 the
  // next load serves c0 to c58, with c55 still among them: tests look at the count and the
  // recorded ids, not at which card is missing.
  CoreResult<void> delete_card(const std::string& card_id) override {
    std::lock_guard lock(mutex);
    if (!delete_error.empty()) return std::unexpected(delete_error);
    deleted_cards.push_back(card_id);
    --total;
    return {};
  }
  CoreResult<void> delete_deck(const std::string& deck_id) override {
    std::lock_guard lock(mutex);
    if (!delete_error.empty()) return std::unexpected(delete_error);
    deleted_decks.push_back(deck_id);
    return {};
  }
  // The request is recorded before the error check, unlike in the two deletions, so refused moves
  // appear in the list as well.
  CoreResult<void> move_deck(const std::string& deck_id, const std::string& parent_id) override {
    std::lock_guard lock(mutex);
    moves.emplace_back(deck_id, parent_id);
    if (!move_error.empty()) return std::unexpected(move_error);
    return {};
  }

  // Reads the total and second_front without locking. Both callers already hold the mutex, which
  // is not recursive, so locking here again would be an error.
  CardPage page_from(int start) const {
    CardPage page;
    const int end = std::min(start + 50, static_cast<int>(total));
    for (int i = start; i < end; ++i) {
      DeckCard card;
      card.id = "c" + std::to_string(i);
      card.front = "<b>Front " + std::to_string(i) + "</b>";
      if (i == 1 && !second_front.empty()) card.front = second_front;
      card.back = "Back &amp; more";
      card.ease = 2.5;
      // Card c0 is due eight hours after the fixed clock but on the same UTC day, which the list
      // shows as "Today". The others fall three days later and show as "Mar 9".
      card.due_date = i == 0 ? "2031-03-06T20:00:00.000Z" : "2031-03-09T08:00:00.000Z";
      page.cards.push_back(card);
    }
    // A full page gets a cursor even when no card follows. With 120 cards the cursors are
    // "after:50" and "after:100", and the last page of 20 has none; with exactly 50 cards
    // "after:50" leads to an empty page.
    if (end - start == 50) page.next_cursor = "after:" + std::to_string(end);
    return page;
  }

  std::string media_dir() const override { return "/srv/travik/media"; }

  std::mutex mutex;
  std::shared_future<void> page_gate;
  std::string second_front;  // the front of card c1 when set  // holds page fetches until set
  std::int64_t total = 0;
  // Holds either a list or an error, separate from load_error, which fails the whole load.
  CoreResult<std::vector<DeckSummary>> decks = std::vector<DeckSummary>{};
  StruggleProfile profile;
  std::map<std::string, std::vector<CardReview>> reviews;
  std::string gated_reviews_card;  // its history waits for reviews_gate
  std::shared_future<void> reviews_gate;
  std::string load_error, page_error, reviews_error, profile_error, delete_error, move_error;
  int loads = 0, review_calls = 0;
  std::int64_t profile_time = 0;
  std::string last_user;
  std::vector<std::string> cursors, deleted_cards, deleted_decks;
  std::vector<std::pair<std::string, std::string>> moves;
};

struct DeckDetailFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    // Two threads are the least the gated tests can do with: a held answer occupies one worker
    // while the other serves the reload or the second history. With one thread those tests would
    // wait until they time out.
    pool.setMaxThreadCount(2);
    model.set_deck_id("d");
  }
  // Workers use the core, so they must have finished before the fixture's members are destroyed.
  void TearDown() override { pool.waitForDone(); }

  // qWaitFor processes events while it waits, which is what lets worker results reach the model.
  // It gives false after five seconds, so callers assert on it before they read results.
  bool settled() {
    return QTest::qWaitFor([&] { return !model.busy(); }, 5000);
  }
  QStringList page_ids() const {
    QStringList ids;
    for (const auto& row : model.page_cards()) ids << row.toMap()["id"].toString();
    return ids;
  }

  // Declared before the model, which keeps a pointer to it: members are destroyed in reverse
  // order, so the pool outlives the model.
  travik::app::WaitingPool pool;
  std::shared_ptr<FakeCore> core = std::make_shared<FakeCore>();
  bool database_open = true;
  // The core is handed over by a function, so changing database_open in the middle of a test
  // changes what the model gets from then on. The fixed clock and the UTC day conversion keep the
  // due texts independent of the machine's date and time zone.
  DeckDetailViewModel model{[this]() -> std::shared_ptr<DeckDetailCore> { return database_open ? core : nullptr; },
                            app::AppClock::fixed(QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC)),
                            [](std::int64_t utc) { return year_month_day{floor<days>(sys_seconds{seconds{utc}})}; },
                            &pool};
};

TEST_F(DeckDetailFixture, LoadShowsTheDecksNumbersFirstPageAndTutorFocus) {
  core->total = 3;
  DeckSummary own = deck("d", "Languages::Spanish", "p", 3);
  own.new_count = 1;
  own.learning_count = 2;
  own.due_count = 5;
  own.est_minutes = 2;
  own.mastery_pct = 79.9;
  // The parent comes first in the list, so the model has to find its own deck by id rather than
  // take the first entry.
  core->decks = std::vector{deck("p", "Languages", "", 0), own};
  // The first two figures, 2 and 1, add up to the summary's 3 cards to re-learn, and the third is
  // the 4 still consolidating.
  core->profile = {2, 1, 4, {"c1"}};
  model.load();
  EXPECT_TRUE(model.is_loading());
  ASSERT_TRUE(settled());
  EXPECT_FALSE(model.is_loading());
  EXPECT_EQ(model.error(), "");
  EXPECT_EQ(core->last_user, "local");
  EXPECT_EQ(core->profile_time, kNow);
  EXPECT_EQ(model.deck_name(), "Languages::Spanish");
  EXPECT_EQ(model.display_name(), "Spanish");
  EXPECT_EQ(model.parent_id(), "p");
  EXPECT_EQ(model.card_count(), 3);
  EXPECT_EQ(model.due_count(), 5);
  EXPECT_EQ(model.est_minutes(), 2);
  // The percentage is cut, not rounded: 79.9 shows as 79%.
  EXPECT_EQ(model.mastery_text(), "79%");
  EXPECT_EQ(model.tutor_focus_summary(), "3 cards need re-learning \u00b7 4 still consolidating");
  EXPECT_EQ(page_ids(), (QStringList{"c0", "c1", "c2"}));
  const QVariantMap first = model.page_cards()[0].toMap();
  EXPECT_EQ(first["front"].toString(), "Front 0");
  EXPECT_EQ(first["back"].toString(), "Back & more");
  EXPECT_EQ(first["dueText"].toString(), "Today");
  EXPECT_EQ(model.page_cards()[1].toMap()["dueText"].toString(), "Mar 9");
  EXPECT_EQ(first["easeText"].toString(), "2.5");
  EXPECT_EQ(first["stateText"].toString(), "New");
}

// An imported card shows its picture in the list, from the media folder.
TEST_F(DeckDetailFixture, RowsCarryTheCardsPictureAndTheMediaFolder) {
  core->total = 2;
  core->second_front = "<span style=\"font-size: 150%\">![image](/media/u1.PNG)</span>";
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.page_cards()[0].toMap()["picture"].toString(), "");
  const QVariantMap pictured = model.page_cards()[1].toMap();
  EXPECT_EQ(pictured["picture"].toString(), "/media/u1.PNG");
  EXPECT_EQ(pictured["front"].toString(), "");  // the picture shows instead of its link
  EXPECT_EQ(model.media_dir(), "/srv/travik/media");
  // The folder is asked for through the core at each call, so it turns empty without a reload once
  // there is no database.
  database_open = false;
  EXPECT_EQ(model.media_dir(), "");
}

TEST_F(DeckDetailFixture, AGivenNameIsKeptAndMissingNumbersAreZero) {
  core->total = 1;
  model.set_deck_name("Mine");
  core->decks = std::unexpected(std::string("Database error: locked"));
  core->profile_error = "profile broke";
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "");
  EXPECT_EQ(model.deck_name(), "Mine");
  // The deck list failed, so this count can only come from the total in the load's own answer.
  EXPECT_EQ(model.card_count(), 1);
  EXPECT_EQ(model.due_count(), 0);
  EXPECT_EQ(model.tutor_focus_summary(), "");
}

TEST_F(DeckDetailFixture, FailuresAndAMissingDatabaseAreReported) {
  database_open = false;
  model.load();
  // Without a core nothing is queued: the error is there when load() returns, and no wait is
  // needed.
  EXPECT_EQ(model.error(), "Database not available");
  EXPECT_FALSE(model.is_loading());

  database_open = true;
  core->load_error = "Database error: disk I/O error";
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Database error: disk I/O error");
  EXPECT_FALSE(model.is_loading());
}

// The reads the screen does without still tell the log why they failed, as
// errors under the function that ran them.
TEST_F(DeckDetailFixture, ReadsTheScreenDoesWithoutAreLoggedAsErrors) {
  app::TravikLogger logger{app::AppClock::system()};
  app::AppServices services({.clock = app::AppClock::system(), .logger = &logger});
  model.set_services(&services);
  core->total = 2;
  core->decks = std::unexpected(std::string("Database error: dashboard locked"));
  core->profile_error = "Database error: profile locked";
  core->reviews_error = "Database error: reviews locked";
  model.load();
  ASSERT_TRUE(settled());
  model.toggleExpanded("c1");
  ASSERT_TRUE(settled());

  struct Line {
    QString context;
    QString message;
  };
  const Line expected[] = {
      {"DeckDetailViewModel::load", "get_dashboard_data failed: Database error: dashboard locked"},
      {"DeckDetailViewModel::load", "get_deck_struggle_profile failed: Database error: profile locked"},
      {"DeckDetailViewModel::toggleExpanded", "get_card_reviews failed: Database error: reviews locked"},
  };
  // This has to be an ASSERT, since the loop below indexes the entries by the expected count. The
  // order is fixed too: deck list, then profile, then the history that was asked for after the
  // load.
  ASSERT_EQ(logger.entries().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const app::LogEntry& entry = logger.entries()[i];
    EXPECT_EQ(entry.level, app::LogLevel::error) << i;
    EXPECT_EQ(entry.context, expected[i].context) << i;
    EXPECT_EQ(entry.message, expected[i].message) << i;
  }
  EXPECT_EQ(model.error(), "");  // none of them is the screen's failure
}

TEST_F(DeckDetailFixture, PagesAreFetchedOnceEachAsTheUserMovesForward) {
  core->total = 120;
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.total_pages(), 3);
  EXPECT_EQ(page_ids().size(), 50);
  // On the first page this does nothing; it neither goes below page 1 nor starts a fetch.
  model.previousPage();
  EXPECT_EQ(model.current_page(), 1);

  model.nextPage();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.current_page(), 2);
  EXPECT_EQ(page_ids().front(), "c50");
  model.nextPage();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.current_page(), 3);
  EXPECT_EQ(page_ids().size(), 20);
  EXPECT_EQ(page_ids().back(), "c119");
  model.nextPage();  // the last page
  EXPECT_EQ(model.current_page(), 3);

  // Back and forward again: served from the fetched cards.
  model.previousPage();
  model.nextPage();
  // Checked without waiting: a fetch would have made the model busy at once. The two cursors below
  // confirm that each later page was asked for a single time.
  EXPECT_FALSE(model.busy());
  EXPECT_EQ(core->cursors, (std::vector<std::string>{"after:50", "after:100"}));
}

// The first page is full and so carries a cursor, but 50 cards make one page. Going forward must
// follow the page count, not the presence of a cursor.
TEST_F(DeckDetailFixture, AFullSinglePageNeedsNoSecondFetch) {
  core->total = 50;
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.total_pages(), 1);
  model.nextPage();
  EXPECT_FALSE(model.busy());
  EXPECT_TRUE(core->cursors.empty());
}

TEST_F(DeckDetailFixture, AFailedPageFetchStaysOnThePageWithTheError) {
  core->total = 60;
  model.load();
  ASSERT_TRUE(settled());
  // Set after the load, so only the second page fails. The page number may advance only once the
  // cards have arrived.
  core->page_error = "Database error: locked";
  model.nextPage();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Database error: locked");
  EXPECT_EQ(model.current_page(), 1);
  EXPECT_EQ(page_ids().size(), 50);
}

TEST_F(DeckDetailFixture, APageFetchedBeforeAReloadIsDropped) {
  core->total = 120;
  model.load();
  ASSERT_TRUE(settled());
  std::promise<void> release;
  core->page_gate = release.get_future().share();
  model.nextPage();
  EXPECT_TRUE(model.is_fetching_page());
  model.load();  // the list is replaced while page 2 is on its way
  // Waits for the load alone. settled() could not succeed here, because the held page fetch keeps
  // the model busy until the release.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading(); }, 5000));
  release.set_value();
  ASSERT_TRUE(settled());
  // The late page would have made this 100, with the old list's second page appended to the new
  // first page.
  EXPECT_EQ(model.fetched_cards().size(), 50u);
  EXPECT_EQ(model.current_page(), 1);
  EXPECT_EQ(page_ids().front(), "c0");
  EXPECT_FALSE(model.is_fetching_page());
}

TEST_F(DeckDetailFixture, ExpandingACardShowsItsHistoryAndSummary) {
  core->total = 2;
  core->reviews["c1"] = {
      {"good", "2025-03-14T08:15:00.000Z"}, {"good", "2025-03-10T08:00:00Z"}, {"again", "2025-03-09T08:00:00Z"}};
  model.load();
  ASSERT_TRUE(settled());
  model.toggleExpanded("c1");
  EXPECT_TRUE(model.is_loading_reviews());
  ASSERT_TRUE(settled());
  EXPECT_FALSE(model.is_loading_reviews());
  EXPECT_EQ(model.expanded_card_id(), "c1");
  EXPECT_EQ(model.total_reviews(), 3);
  // With "good" as 3 and "again" as 1, (3 + 3 + 1) / 3 is 2.33, shown with one decimal. The last
  // review is the date of the newest entry, which stands first in the list.
  EXPECT_EQ(model.avg_rating(), "2.3");
  EXPECT_EQ(model.last_review(), "2025-03-14");
  EXPECT_EQ(model.reviews()[2].toMap()["rating"].toString(), "again");

  // Toggling the open row closes it and clears its figures at once, so the number of history calls
  // stays at 1.
  model.toggleExpanded("c1");  // closes without a query
  EXPECT_EQ(model.expanded_card_id(), "");
  EXPECT_EQ(model.total_reviews(), 0);
  EXPECT_EQ(model.avg_rating(), "\u2014");
  EXPECT_EQ(core->review_calls, 1);

  core->reviews_error = "Database error: gone";
  model.toggleExpanded("c0");
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "");  // the history is only a detail: shown empty
  EXPECT_EQ(model.total_reviews(), 0);
}

TEST_F(DeckDetailFixture, AHistoryArrivingAfterAnotherRowOpenedOrItsRowClosedIsDropped) {
  core->total = 3;
  core->reviews["c0"] = {{"again", "2025-03-09T08:00:00Z"}};
  core->reviews["c1"] = {{"good", "2025-03-14T08:15:00.000Z"}, {"good", "2025-03-10T08:00:00Z"}};
  model.load();
  ASSERT_TRUE(settled());
  struct Case {
    const char* name;
    const char* then_open;  // null: the row is closed again
    int reviews_shown;
  };
  // In both cases c0's single review arrives last. If it were accepted, the first case would show
  // 1 review under c1 instead of 2, and the second would show 1 with no row open instead of 0.
  for (const Case& c : {Case{"another row opened", "c1", 2}, Case{"the row closed", nullptr, 0}}) {
    SCOPED_TRACE(c.name);
    std::promise<void> release;
    core->gated_reviews_card = "c0";
    core->reviews_gate = release.get_future().share();
    model.toggleExpanded("c0");
    if (c.then_open)
      model.toggleExpanded(c.then_open);
    else
      model.toggleExpanded("c0");
    // Closing the row or receiving c1's history must end the loading state even though c0's
    // request is still held. The model as a whole stays busy until the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading_reviews(); }, 5000));
    release.set_value();  // c0's history answers last
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.expanded_card_id(), c.then_open ? c.then_open : "");
    EXPECT_EQ(model.total_reviews(), c.reviews_shown);
    EXPECT_FALSE(model.is_loading_reviews());
    if (c.then_open) model.toggleExpanded(c.then_open);  // closed for the next case
  }
}

// A page fetch and a history request are tracked apart: starting one must not make the other's
// answer count as outdated. The open row also keeps its history when the list moves on to a page
// that does not hold it.
TEST_F(DeckDetailFixture, OpeningARowWhileTheNextPageComesKeepsBoth) {
  core->total = 120;
  core->reviews["c1"] = {{"good", "2025-03-14T08:15:00.000Z"}};
  model.load();
  ASSERT_TRUE(settled());
  std::promise<void> release;
  core->page_gate = release.get_future().share();
  model.nextPage();
  model.toggleExpanded("c1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading_reviews(); }, 5000));
  EXPECT_EQ(model.total_reviews(), 1);
  release.set_value();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.current_page(), 2);
  EXPECT_EQ(page_ids().front(), "c50");
  EXPECT_EQ(model.total_reviews(), 1);
}

TEST_F(DeckDetailFixture, DeletingACardReloadsFromTheFirstPage) {
  core->total = 60;
  model.load();
  ASSERT_TRUE(settled());
  model.nextPage();
  ASSERT_TRUE(settled());
  ASSERT_EQ(model.current_page(), 2);
  // The quote comes from the fetched cards, with the markup of "<b>Front 55</b>" removed.
  EXPECT_EQ(model.cardDeletionMessage("c55").toStdString(),
            "\"Front 55\"\n\nThis permanently deletes the card and its review history.");
  model.deleteCard("c55");
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->deleted_cards, (std::vector<std::string>{"c55"}));
  EXPECT_EQ(core->loads, 2);
  EXPECT_EQ(model.current_page(), 1);
  EXPECT_EQ(model.card_count(), 59);

  core->delete_error = "Card with id 'c1' not found";
  model.deleteCard("c1");
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Card with id 'c1' not found");
  // A refused deletion leaves the list alone: the load count stays at 2 and only the error
  // changes.
  EXPECT_EQ(core->loads, 2);
}

TEST_F(DeckDetailFixture, DeckDeletionCountsTheSubtreeAndPostsOnce) {
  app::NotificationCenter events;
  app::AppServices services({.clock = app::AppClock::system(),
                             .core = {},
                             .events = &events,
                             .deeplinks = nullptr,
                             .catalog = nullptr,
                             .logger = nullptr,
                             .app_state = nullptr,
                             .short_version = {},
                             .build = {}});
  model.set_services(&services);
  QSignalSpy posted(&events, &app::NotificationCenter::posted);
  QSignalSpy deleted(&model, &DeckDetailViewModel::deckDeleted);

  core->total = 5;
  model.set_deck_name("Biology");
  // The subtree is followed through parent ids: "a" hangs below "d" and "b" below "a", which gives
  // 5 + 3 + 4 = 12 cards and 2 sub-decks. The 9 cards of "s" stay out.
  core->decks = std::vector{deck("d", "Biology", "", 5), deck("a", "Biology::Cells", "d", 3),
                            deck("b", "Biology::Cells::ATP", "a", 4), deck("s", "Spanish", "", 9)};
  model.load();
  ASSERT_TRUE(settled());
  const QVariantMap texts = model.deckDeletionTexts();
  EXPECT_EQ(texts["title"].toString(), "Delete \"Biology\" and its 12 cards?");
  EXPECT_EQ(texts["message"].toString(),
            "This will also delete 2 sub-decks and all review history. This cannot be undone.");
  EXPECT_EQ(texts["confirm"].toString(), "Delete 12 cards");

  model.deleteDeck();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() >= 1; }, 2000));
  // The wait above ends at the first post. This short pause gives a second one time to turn up, so
  // the count of one below means something.
  QTest::qWait(20);
  EXPECT_EQ(deleted.count(), 1);
  EXPECT_EQ(core->deleted_decks, (std::vector<std::string>{"d"}));
  int deck_events = 0;
  for (const auto& args : posted) deck_events += args[0].toString() == "travik.deckMutated";
  EXPECT_EQ(deck_events, 1);
  // The deck is gone: its own notification loads nothing more.
  EXPECT_EQ(core->loads, 1);
}

TEST_F(DeckDetailFixture, ChangesElsewhereReload) {
  app::NotificationCenter events;
  app::AppServices services({.clock = app::AppClock::system(),
                             .core = {},
                             .events = &events,
                             .deeplinks = nullptr,
                             .catalog = nullptr,
                             .logger = nullptr,
                             .app_state = nullptr,
                             .short_version = {},
                             .build = {}});
  model.set_services(&services);
  core->total = 1;
  model.load();
  ASSERT_TRUE(settled());
  for (const char* name : {"travik.cardMutated", "travik.deckMutated", "travik.reviewSessionCompleted"}) {
    const int before = core->loads;
    events.post(name);
    // The count must rise by exactly one for each name. Settling afterwards finishes that reload
    // before the next event is posted, so two reloads never overlap in the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return core->loads == before + 1; }, 2000)) << name;
    ASSERT_TRUE(settled());
  }
  const int before = core->loads;
  events.post("travik.kbIndexUpdated");
  // Nothing signals that a reload did not happen, so the test gives one 50 ms to show itself.
  QTest::qWait(50);
  EXPECT_EQ(core->loads, before);
}

TEST_F(DeckDetailFixture, MovesOfferOnlyDecksOutsideTheSubtree) {
  core->decks = std::vector{deck("p", "Parent", "", 0), deck("d", "Parent::Moving", "p", 0),
                            deck("k", "Parent::Moving::Kid", "d", 0), deck("b", "b", "p", 0), deck("A", "A", "", 0)};
  model.load();
  ASSERT_TRUE(settled());
  QStringList listed;
  for (const auto& row : model.moveDestinations()) {
    const QVariantMap m = row.toMap();
    listed << QString("%1/%2/%3").arg(m["id"].toString()).arg(m["depth"].toInt()).arg(m["isCurrent"].toBool());
  }
  // Each entry reads id/depth/isCurrent. The empty id is the top level, "p" is marked as the
  // present parent, and "b" sits one level below it. The moving deck "d" and its child "k" are
  // left out, since a deck cannot go into its own subtree.
  EXPECT_EQ(listed, (QStringList{"/0/0", "A/0/0", "p/0/1", "b/1/0"}));

  QSignalSpy finished(&model, &DeckDetailViewModel::moveFinished);
  core->move_error = "Cannot move a deck into its own subtree";
  model.moveDeck("A");
  EXPECT_TRUE(model.is_moving());
  model.moveDeck("p");  // ignored while the first move runs
  ASSERT_TRUE(settled());
  ASSERT_EQ(finished.count(), 1);
  // A move reports its outcome as the signal's argument, empty on success, and leaves the screen's
  // own error untouched.
  EXPECT_EQ(finished[0][0].toString(), "Cannot move a deck into its own subtree");
  EXPECT_EQ(model.error(), "");
  EXPECT_FALSE(model.is_moving());

  core->move_error.clear();
  model.moveDeck("");
  ASSERT_TRUE(settled());
  ASSERT_EQ(finished.count(), 2);
  EXPECT_EQ(finished[1][0].toString(), "");
  // Counts the refused move to "A" and the one to the top level. The call made while the first was
  // running never reached the core.
  EXPECT_EQ(core->moves.size(), 2u);
  EXPECT_EQ(core->moves.back(), (std::pair<std::string, std::string>{"d", ""}));

  database_open = false;
  model.moveDeck("A");
  // With no database the signal is sent before moveDeck returns, so there is nothing to wait for.
  ASSERT_EQ(finished.count(), 3);
  EXPECT_EQ(finished[2][0].toString(), "Database not initialized");
}

}  // namespace
}  // namespace travik::features
