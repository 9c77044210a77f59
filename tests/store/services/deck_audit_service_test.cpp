/*
 * Checks which flashcards count as weak and how a deck or a whole library reports them. Tests
 * write rows as SQL through the fixture, audit them on the same connection, and compare the result
 * with literals, with the local recall formula, or with a plain full sort. Single-deck tests pin
 * the lapse and low-recall rules; library tests then use single-deck audits and the repo's deck
 * order as the reference for what the capped, ranked lists must hold. Rows have to be in place
 * before the audit call, which is also given the current time.
 */
#include "core/store/services/deck_audit_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/clock/wall_clock.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using travik::testing::StoreTest;

// Passed straight to audit_deck_cards, and equal to the last weight that set_desired_retention
// stores, so recall() and the audits stay on one curve. Change both together.
constexpr double kDecay = 0.1542;

// Recall after `days` at stability `s` on the default curve.
double recall(double days, double s) {
  // Scales the curve so that recall is exactly 0.9 when days equals s: 1 + f is 0.9^(-1/kDecay),
  // and raising that to -kDecay gives 0.9 back. Here f is about 0.98.
  double f = std::pow(0.9, -1.0 / kDecay) - 1.0;
  return std::pow(1.0 + f * days / s, -kDecay);
}

struct CardRow {
  std::string id;
  int lapses = 0;
  double stability = 0.0;
  // Spliced into the INSERT without quotes, so a call such as days_ago(10) is evaluated by SQLite,
  // while a text literal must bring its own quotes, as "'last tuesday'" does.
  std::string last_review = "NULL";  // an SQL expression
  // Not a column of the card: add_card writes this many rows to the review log.
  int reviews = 0;
  int is_leech = 0;
};

std::string days_ago(int days) { return "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-" + std::to_string(days) + " days')"; }

// Stored review times come from SQLite's clock and this value from the program's, so the elapsed
// days an audit sees are right only while the two agree.
int64_t now_seconds() { return to_unix_seconds(system_clock()->utc_now()); }

// Fixture that builds its SQL by joining strings, so ids must not contain a single quote. Add a
// deck before its cards, since a card row names its deck.
class DeckAuditTest : public StoreTest {
 protected:
  void add_deck(const std::string& id, const std::string& user = "local") const {
    exec("INSERT INTO decks (id, user_id, name) VALUES ('" + id + "', '" + user + "', 'Deck " + id + "')");
  }

  void add_card(const std::string& deck, const CardRow& card) const {
    // The front is wrapped in a paragraph tag so that tests comparing front_excerpt with "Front of
    // <id>" also prove that markup is stripped.
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, lapses, stability,"
        " last_review, is_leech) VALUES ('" +
        card.id + "', '" + deck + "', '<p>Front of " + card.id + "</p>', 'b', 'review', " +
        std::to_string(card.lapses) + ", " + std::to_string(card.stability) + ", " + card.last_review + ", " +
        std::to_string(card.is_leech) + ")");
    // Review ids run from "<card>-r0" upwards, and the log test relies on that to delete or move
    // one known row. Lapses and stability stay as given in the CardRow, whatever the number of
    // reviews.
    for (int i = 0; i < card.reviews; ++i) {
      exec("INSERT INTO reviews (id, card_id, user_id, rating) VALUES ('" + card.id + "-r" + std::to_string(i) +
           "', '" + card.id + "', 'local', 'good')");
    }
  }

  // A preferences row with the FSRS-6 default weights (so the decay stays
  // 0.1542; the column default is an older 19-weight list).
  void set_desired_retention(double retention) const {
    exec("INSERT INTO user_preferences (user_id, desired_retention, fsrs_parameters) VALUES ('local', " +
         std::to_string(retention) +
         ", '[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,"
         "0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]')");
  }
};

// Returns a pointer into the caller's list, valid only while that list lives unchanged, or nullptr
// when the card was not reported.
const AuditCandidate* find(const std::vector<AuditCandidate>& list, const std::string& card_id) {
  auto it = std::find_if(list.begin(), list.end(), [&](const AuditCandidate& c) { return c.card_id == card_id; });
  return it == list.end() ? nullptr : &*it;
}

TEST(TextExcerpt, TrimsAndCutsAtOneHundredTwentyCharacters) {
  const std::string a120(120, 'a');
  std::string e121;
  for (int i = 0; i < 121; ++i) e121 += "é";
  // "é" takes two bytes in UTF-8, so 240 bytes are 120 characters. A cut that counted bytes would
  // keep only 60 of them and fail the last case.
  std::string e120 = e121.substr(0, 240);

  struct Case {
    std::string html;
    std::string expected;
  };
  // The limit applies to the text without its tags, and the ellipsis comes on top of the 120
  // characters. In the "tail" case the first 120 characters are 117 letters and three spaces; the
  // spaces are dropped before the ellipsis is added.
  const std::vector<Case> cases = {
      {"", ""},
      {"  <b>Hola</b> &amp; adiós ", "Hola & adiós"},
      {a120, a120},
      {"<p>" + a120 + "</p>", a120},
      {a120 + "b", a120 + "…"},
      {std::string(117, 'a') + "   tail", std::string(117, 'a') + "…"},
      {e121, e120 + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_excerpt(c.html), c.expected) << c.html;
}

TEST_F(DeckAuditTest, ScanJudgesLapsesAndFadedRecall) {
  add_deck("d");
  // Pairs of cards sit on either side of a limit: four lapses are weak and three are not; at equal
  // recall, three reviews are enough and two are not. "lapsed-faded" has no reviews, so only the
  // lapse rule can admit it, yet it must still carry its estimated recall.
  const std::vector<CardRow> cards = {
      {.id = "lapsed-unreviewed", .lapses = 4},
      {.id = "three-lapses", .lapses = 3},
      {.id = "faded", .stability = 1, .last_review = days_ago(10), .reviews = 3},
      {.id = "faded-few-reviews", .stability = 1, .last_review = days_ago(10), .reviews = 2},
      {.id = "lapsed-faded", .lapses = 5, .stability = 1, .last_review = days_ago(10)},
      {.id = "fresh", .stability = 100, .last_review = days_ago(1), .reviews = 5},
      {.id = "future-review", .stability = 1, .last_review = days_ago(-3), .reviews = 3},
      {.id = "lapsed-future-review", .lapses = 4, .stability = 1, .last_review = days_ago(-3)},
      {.id = "lapsed-unreadable", .lapses = 4, .stability = 1, .last_review = "'last tuesday'", .reviews = 3},
      {.id = "no-stability", .stability = 0, .last_review = days_ago(10), .reviews = 3},
      {.id = "leech", .stability = 100, .last_review = days_ago(1), .is_leech = 1},
  };
  for (const CardRow& card : cards) add_card("d", card);

  auto scan = audit_deck_cards(conn(), "d", 0.9, kDecay, now_seconds());
  ASSERT_TRUE(scan.has_value()) << scan.error().display();
  // Totals cover the whole deck, weak or not. The leech has a recall near 1 and no lapses, so it
  // adds to leech_count without becoming a candidate.
  EXPECT_EQ(scan->total_cards, cards.size());
  EXPECT_EQ(scan->leech_count, 1u);

  struct Expected {
    std::string card_id;
    std::string reason;
    double retrievability;
  };
  // A recall of 1.0 is what a lapsed card reports when no elapsed time can be worked out, as with
  // a NULL or unreadable last review.
  const std::vector<Expected> expected = {
      {"lapsed-unreviewed", "lapse_threshold", 1.0},      {"faded", "low_retrievability", recall(10, 1)},
      {"lapsed-faded", "lapse_threshold", recall(10, 1)}, {"lapsed-future-review", "lapse_threshold", 1.0},
      {"lapsed-unreadable", "lapse_threshold", 1.0},
  };
  // With the sizes equal and every expected id found below, no extra card can have slipped in. The
  // order of the candidates is not checked here.
  ASSERT_EQ(scan->candidates.size(), expected.size());
  // Guards the helper itself: 1 + 0.98 * 10 is about 10.8, and 10.8^-0.1542 is about 0.69.
  EXPECT_NEAR(recall(10, 1), 0.69, 0.01);
  for (const Expected& e : expected) {
    const AuditCandidate* candidate = find(scan->candidates, e.card_id);
    ASSERT_NE(candidate, nullptr) << e.card_id;
    EXPECT_EQ(candidate->reason, e.reason) << e.card_id;
    // The tolerance absorbs the time between inserting and scanning. At this point recall falls by
    // roughly 0.01 a day, so 1e-4 allows about a quarter of an hour.
    EXPECT_NEAR(candidate->retrievability, e.retrievability, 1e-4) << e.card_id;
    EXPECT_EQ(candidate->deck_id, "d");
    EXPECT_EQ(candidate->front_excerpt, "Front of " + e.card_id);
  }
  EXPECT_EQ(find(scan->candidates, "lapsed-faded")->lapses, 5);
}

// A faded card is weak for low recall only with three reviews or more; the
// scan takes each card's number from the totals kept beside the review log,
// which must agree with counting the log after every kind of change to it.
TEST_F(DeckAuditTest, FadedCardsAreJudgedByTheirReviewsAsTheLogCountsThem) {
  add_deck("d");
  add_deck("other");
  struct Case {
    std::string id;
    int reviews;
    std::string change;  // SQL run after every card is added; empty for none
    // The verdict expected after the change has run, not after the initial inserts.
    bool weak;
  };
  const std::vector<Case> cases = {
      {"none", 0, "", false},
      {"two", 2, "", false},
      {"three", 3, "", true},
      {"four", 4, "", true},
      {"three-one-deleted", 3, "DELETE FROM reviews WHERE id = 'three-one-deleted-r0'", false},
      {"four-one-deleted", 4, "DELETE FROM reviews WHERE id = 'four-one-deleted-r0'", true},
      {"all-deleted", 5, "DELETE FROM reviews WHERE card_id = 'all-deleted'", false},
      {"two-one-moved-in", 2, "UPDATE reviews SET card_id = 'two-one-moved-in' WHERE id = 'donor-r0'", true},
      {"three-one-moved-out", 3, "UPDATE reviews SET card_id = 'donor' WHERE id = 'three-one-moved-out-r0'", false},
      {"deleted-and-added-again", 3,
       "DELETE FROM reviews WHERE card_id = 'deleted-and-added-again';"
       "INSERT INTO reviews (id, card_id, rating) VALUES ('again-r', 'deleted-and-added-again', 'good')",
       false},
  };
  // Kept in another deck so that it can give and receive reviews without entering the total or the
  // candidates of "d".
  add_card("other", {.id = "donor", .reviews = 1});
  for (const Case& c : cases) {
    add_card("d", {.id = c.id, .stability = 1, .last_review = days_ago(10), .reviews = c.reviews});  // R ~ 0.69
  }
  // Changes wait until all cards exist because some of them touch two cards' reviews. The last
  // case runs two statements in one exec and ends with a single review, so it is not weak.
  for (const Case& c : cases) {
    if (!c.change.empty()) exec(c.change);
  }

  auto scan = audit_deck_cards(conn(), "d", 0.9, kDecay, now_seconds());
  ASSERT_TRUE(scan.has_value()) << scan.error().display();
  EXPECT_EQ(scan->total_cards, cases.size());
  for (const Case& c : cases) {
    auto counted = conn().prepare("SELECT COUNT(*) FROM reviews WHERE card_id = ?1");
    ASSERT_TRUE(counted.has_value());
    counted->bind(1, c.id);
    auto logged = counted->scalar_int64();
    ASSERT_TRUE(logged.has_value());
    // The first check ties the verdict to a fresh count of the log; the second ties it to the
    // table above, which also catches a change statement that matched no row.
    EXPECT_EQ(find(scan->candidates, c.id) != nullptr, *logged >= 3) << c.id << " with " << *logged << " reviews";
    EXPECT_EQ(find(scan->candidates, c.id) != nullptr, c.weak) << c.id;
  }
}

TEST_F(DeckAuditTest, LowRecallRuleIsOffOutsideZeroToOne) {
  add_deck("d");
  add_card("d", {.id = "faded", .stability = 1, .last_review = days_ago(10), .reviews = 3});
  add_card("d", {.id = "lapsed", .lapses = 4});

  // Both ends are excluded. At 1.0 and 1.5 the faded card, with recall near 0.69, would be below
  // the target and be reported if the range were not checked. The lapsed card must remain, as its
  // rule does not depend on retention.
  for (double retention : {0.0, 1.0, -0.5, 1.5}) {
    auto scan = audit_deck_cards(conn(), "d", retention, kDecay, now_seconds());
    ASSERT_TRUE(scan.has_value());
    ASSERT_EQ(scan->candidates.size(), 1u) << retention;
    EXPECT_EQ(scan->candidates[0].card_id, "lapsed");
  }
}

TEST_F(DeckAuditTest, AuditDeckRefusesMissingAndForeignDecksAlike) {
  add_deck("mine");
  add_deck("theirs", "someone-else");
  for (const std::string deck_id : {"theirs", "missing"}) {
    auto report = DeckAuditService(conn()).audit_deck(deck_id, "local", now_seconds());
    ASSERT_FALSE(report.has_value());
    // The same error for both cases keeps a caller from learning that a deck id exists under
    // another user.
    EXPECT_EQ(report.error(), TravikError::not_found("Deck", deck_id));
  }
}

TEST_F(DeckAuditTest, AuditDeckJudgesRecallAgainstTheLearnersRetention) {
  add_deck("d");
  add_card("d", {.id = "faded", .stability = 1, .last_review = days_ago(10), .reviews = 3});  // R ~ 0.69
  add_card("d", {.id = "lapsed", .lapses = 6});
  add_card("d", {.id = "sound", .stability = 50, .last_review = days_ago(2), .reviews = 3});

  auto report = DeckAuditService(conn()).audit_deck("d", "local", now_seconds());  // no preferences row: 0.9
  ASSERT_TRUE(report.has_value()) << report.error().display();
  EXPECT_EQ(report->weak_count, 2u);
  EXPECT_EQ(report->total_cards, 3u);

  // Recall of about 0.69 is below 0.9 but above 0.6, so the faded card drops out while the lapsed
  // one stays.
  set_desired_retention(0.6);
  report = DeckAuditService(conn()).audit_deck("d", "local", now_seconds());
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->weak_count, 1u);
  ASSERT_EQ(report->candidates.size(), 1u);
  EXPECT_EQ(report->candidates[0].card_id, "lapsed");
}

TEST_F(DeckAuditTest, LibraryKeepsTheTwentyLeastRecalledCardsAndSumsEveryDeck) {
  // 30 faded cards over three decks; recall rises with stability.
  for (int deck = 0; deck < 3; ++deck) add_deck("d" + std::to_string(deck));
  // After 60 days recall runs from about 0.53 at stability 1 to 0.85 at 30, so all thirty are
  // below 0.9 and the limit of twenty has to cut. Spreading them by s % 3 means the kept cards
  // must be merged across decks.
  for (int s = 1; s <= 30; ++s) {
    add_card("d" + std::to_string(s % 3),
             {.id = "s" + std::to_string(s), .stability = double(s), .last_review = days_ago(60), .reviews = 3});
  }
  add_deck("healthy");
  add_card("healthy", {.id = "h1", .stability = 500, .last_review = days_ago(1), .is_leech = 1});
  add_card("healthy", {.id = "h2", .stability = 500, .last_review = days_ago(1), .is_leech = 1});
  add_deck("foreign", "someone-else");
  add_card("foreign", {.id = "f1", .lapses = 9});

  auto report = DeckAuditService(conn()).audit_library("local", now_seconds());
  ASSERT_TRUE(report.has_value()) << report.error().display();
  ASSERT_EQ(report->weak_cards.size(), 20u);
  for (int s = 1; s <= 20; ++s) {
    EXPECT_EQ(report->weak_cards[s - 1].card_id, "s" + std::to_string(s));
    EXPECT_EQ(report->weak_cards[s - 1].front_excerpt, "Front of s" + std::to_string(s));  // plain text
  }
  EXPECT_EQ(report->weak_decks.size(), 3u);
  // 30 faded cards plus the two healthy ones; the other user's card is left out. Both leeches
  // count although their deck has no weak card.
  EXPECT_EQ(report->total_cards_scanned, 32);
  EXPECT_EQ(report->leech_count, 2);
}

TEST_F(DeckAuditTest, LibraryKeepsTheSameCardsAsSortingEveryDecksWeakCardsAtOnce) {
  // Twelve lapsed cards of equal recall in each of four decks, and a few
  // fainter ones in the last deck read: the kept twenty must be the fainter
  // ones, then the ties in deck and scan order.
  for (int deck = 0; deck < 4; ++deck) {
    add_deck("t" + std::to_string(deck));
    for (int c = 0; c < 12; ++c) {
      add_card("t" + std::to_string(deck), {.id = "t" + std::to_string(deck) + "-" + std::to_string(c), .lapses = 5});
    }
  }
  auto decks = DeckRepo(conn()).find_all_by_user("local");
  ASSERT_TRUE(decks.has_value());
  // The read order is asked of the repo, not assumed, so the faint cards really are met last,
  // after the list could already be full of ties.
  const std::string last = decks->back().id;
  for (int s = 1; s <= 3; ++s) {
    add_card(last, {.id = "faint" + std::to_string(s),
                    .lapses = 5,
                    .stability = double(s),
                    .last_review = days_ago(90),
                    .reviews = 3});
  }

  std::vector<AuditCandidate> all;
  for (const Deck& deck : *decks) {
    auto audit = DeckAuditService(conn()).audit_deck(deck.id, "local", now_seconds());
    ASSERT_TRUE(audit.has_value());
    std::move(audit->candidates.begin(), audit->candidates.end(), std::back_inserter(all));
  }
  // The sort must be stable, or cards of equal recall could lose their deck and scan order. The
  // twenty are then three faint cards, all twelve of the first deck and five of the second.
  std::stable_sort(all.begin(), all.end(), [](const AuditCandidate& a, const AuditCandidate& b) {
    return a.retrievability < b.retrievability;
  });
  std::vector<std::string> expected;
  for (size_t i = 0; i < 20; ++i) expected.push_back(all[i].card_id);

  auto report = DeckAuditService(conn()).audit_library("local", now_seconds());
  ASSERT_TRUE(report.has_value());
  std::vector<std::string> kept;
  for (const AuditCandidate& card : report->weak_cards) kept.push_back(card.card_id);
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(kept[0], "faint1");
  EXPECT_EQ(report->weak_decks.size(), 4u);
}

TEST_F(DeckAuditTest, LibraryKeepsFromADeckWithManyWeakCardsWhatSortingThemAllWould) {
  // One deck of 35 weak cards, written out of order: 30 faded with recall in
  // tied groups of three and five lapsed cards of recall 1; and a deck of two.
  add_deck("big");
  add_deck("small");
  for (int i = 0; i < 35; ++i) {
    // 13 and 35 share no factor, so n takes each value from 0 to 34 once, in the order 0, 13, 26,
    // 4 and so on. The zero padding below makes text order of the ids match number order.
    const int n = (i * 13) % 35;
    const std::string id = "big-" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    if (n < 30) {
      add_card("big", {.id = id, .stability = double(n % 10 + 1), .last_review = days_ago(60), .reviews = 3});
    } else {
      add_card("big", {.id = id, .lapses = 4});
    }
  }
  add_card("small", {.id = "small-a", .stability = 4, .last_review = days_ago(60), .reviews = 3});
  add_card("small", {.id = "small-b", .lapses = 7});

  std::vector<AuditCandidate> all;
  std::map<std::string, uint32_t> weak_by_deck;
  auto decks = DeckRepo(conn()).find_all_by_user("local");
  ASSERT_TRUE(decks.has_value());
  for (const Deck& deck : *decks) {
    auto audit = DeckAuditService(conn()).audit_deck(deck.id, "local", now_seconds());
    ASSERT_TRUE(audit.has_value());
    weak_by_deck[deck.id] = audit->weak_count;
    std::move(audit->candidates.begin(), audit->candidates.end(), std::back_inserter(all));
  }
  EXPECT_EQ(weak_by_deck["big"], 35u);
  std::stable_sort(all.begin(), all.end(), [](const AuditCandidate& a, const AuditCandidate& b) {
    return a.retrievability < b.retrievability;
  });
  // Stabilities 1 to 6 give 18 cards of "big", and "small-a" makes 19, so the last place falls
  // among the three cards of stability 7 and the cut has to settle a tie.
  all.resize(20);

  auto report = DeckAuditService(conn()).audit_library("local", now_seconds());
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->weak_cards, all);
  EXPECT_EQ(report->weak_cards[0].card_id, "big-00");
  ASSERT_EQ(report->weak_decks.size(), 2u);
  // A deck's weak_count must be its full number, 35 for "big", and not the number of its cards
  // that reached the list of twenty.
  for (const DeckWeakness& deck : report->weak_decks)
    EXPECT_EQ(deck.weak_count, weak_by_deck[deck.deck_id]) << deck.deck_id;
}

TEST_F(DeckAuditTest, LibraryKeepsTheEightDecksWithTheHighestWeakShare) {
  // Ten decks of ten cards; deck i has weak[i] lapsed cards. Decks 3 and 4
  // tie, as do 0 and 9.
  const std::vector<int> weak = {2, 1, 9, 5, 5, 7, 3, 8, 4, 2};
  for (size_t i = 0; i < weak.size(); ++i) {
    std::string deck = "deck" + std::to_string(i);
    add_deck(deck);
    for (int c = 0; c < 10; ++c) {
      add_card(deck, {.id = deck + "-" + std::to_string(c), .lapses = c < weak[i] ? 4 : 0});
    }
  }
  auto read_order = DeckRepo(conn()).find_all_by_user("local");
  ASSERT_TRUE(read_order.has_value());
  std::vector<std::string> expected;
  for (const Deck& deck : *read_order) expected.push_back(deck.id);
  std::stable_sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
    // Skips the four letters of "deck" to get the index back, so "deck7" looks up weak[7]. This
    // comparison puts the larger count first.
    return weak[std::stoul(a.substr(4))] > weak[std::stoul(b.substr(4))];
  });
  expected.resize(8);

  auto report = DeckAuditService(conn()).audit_library("local", now_seconds());
  ASSERT_TRUE(report.has_value());
  std::vector<std::string> ranked;
  for (const DeckWeakness& deck : report->weak_decks) ranked.push_back(deck.deck_id);
  EXPECT_EQ(ranked, expected);
  EXPECT_EQ(report->weak_decks[0], (DeckWeakness{"deck2", "Deck deck2", 9, 10}));
  // All ten decks are counted, including the two that did not make the ranking.
  EXPECT_EQ(report->total_cards_scanned, 100);
}

TEST_F(DeckAuditTest, LibraryOfAUserWithoutDecksIsEmpty) {
  auto report = DeckAuditService(conn()).audit_library("local", now_seconds());
  ASSERT_TRUE(report.has_value());
  EXPECT_TRUE(report->weak_cards.empty());
  EXPECT_TRUE(report->weak_decks.empty());
  EXPECT_EQ(report->leech_count, 0);
  EXPECT_EQ(report->total_cards_scanned, 0);
}

TEST_F(DeckAuditTest, RecallIsEstimatedAtTheInstantTheCallerGives) {
  add_deck("d");
  add_card("d", {.id = "fresh", .stability = 100, .last_review = days_ago(1), .reviews = 5});
  const int64_t now = now_seconds();

  auto today = audit_deck_cards(conn(), "d", 0.9, kDecay, now);
  ASSERT_TRUE(today.has_value()) << today.error().display();
  EXPECT_TRUE(today->candidates.empty());

  // Only the time argument differs from the first call. 365 days later the review is 366 days old,
  // which at stability 100 gives a recall of about 0.79, below the 0.9 target.
  auto next_year = audit_deck_cards(conn(), "d", 0.9, kDecay, now + 365 * 86'400);
  ASSERT_TRUE(next_year.has_value()) << next_year.error().display();
  ASSERT_EQ(next_year->candidates.size(), 1u);
  EXPECT_EQ(next_year->candidates[0].reason, "low_retrievability");
  EXPECT_NEAR(next_year->candidates[0].retrievability, recall(366, 100), 0.01);
}

}  // namespace
}  // namespace travik::store
