// The deck screen's rules: paging, the deck tree walks, local dates, the
// review summary and the computed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>

#include "app/features/deck_detail/card_paging.h"
#include "app/features/deck_detail/decimal_text.h"
#include "app/features/deck_detail/deck_subtree.h"
#include "app/features/deck_detail/deck_texts.h"
#include "app/features/deck_detail/local_dates.h"
#include "app/features/deck_detail/review_summary.h"
#include "app/ui/decks/deck_tree.h"
#include "tests/support/time_zone.h"

namespace travik::features::deck_detail {
namespace {

using namespace std::chrono;

// The local day at a fixed offset from UTC, in hours.
LocalDayOf at_offset(int hours) {
  // The offset is added before flooring, so the date changes at local midnight and not at UTC
  // midnight. floor also rounds down for seconds before 1970, where integer truncation would land
  // on the following day.
  return [hours](std::int64_t utc) { return year_month_day{floor<days>(sys_seconds{seconds{utc + hours * 3600}})}; };
}

// An empty parent makes a top-level deck; otherwise it is the parent's id, not its name. Tests
// that look only at the shape of the tree leave the card count at zero.
DeckSummary deck(std::string id, std::string name, std::string parent, std::int64_t cards = 0) {
  DeckSummary d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.parent_id = std::move(parent);
  d.card_count = cards;
  return d;
}

// Returns a negative, zero or positive number as compare does, so names that differ only in case
// tie. The cast to unsigned char is needed because tolower is undefined for negative char values,
// which bytes of non-ASCII text can be.
int case_insensitive(std::string_view a, std::string_view b) {
  std::string x(a), y(b);
  for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return x.compare(y);
}

TEST(CardPaging, PagesOfFifty) {
  // 120 cards fill two pages and put 20 on a third. Zero and even a negative count still give one
  // page, so there is always a page to show.
  const std::pair<std::int64_t, int> cases[] = {{0, 1}, {1, 1}, {50, 1}, {51, 2}, {120, 3}, {-3, 1}};
  for (const auto& [count, pages] : cases) EXPECT_EQ(total_pages(count), pages) << count;
}

TEST(CardPaging, SlicesAndRepairsAPagePastTheFetchedCards) {
  // begin and end form a half-open range of card indexes, and page is the page really shown, which
  // may differ from the one asked for. Page 3 of 120 cards is clipped to 100..120; page 2 of 50
  // would start at index 50, where nothing is left, so it becomes page 1.
  struct Case {
    std::size_t fetched;
    int page;
    PageSlice expected;
  } cases[] = {
      {100, 1, {0, 50, 1}},
      {100, 2, {50, 100, 2}},
      {120, 3, {100, 120, 3}},
      {0, 1, {0, 0, 1}},
      // The next page failed to load, or a deletion shortened the list.
      {50, 2, {0, 50, 1}},
      {30, 3, {0, 30, 1}},
      {30, 0, {0, 30, 1}},
  };
  for (const auto& c : cases) {
    const PageSlice slice = page_slice(c.fetched, c.page);
    EXPECT_EQ(slice.begin, c.expected.begin) << c.fetched << "/" << c.page;
    EXPECT_EQ(slice.end, c.expected.end) << c.fetched << "/" << c.page;
    EXPECT_EQ(slice.page, c.expected.page) << c.fetched << "/" << c.page;
  }
  // With 50 cards fetched, page 2 would start past the end and must be loaded. With 100 it is
  // already in hand, but page 3 is not.
  EXPECT_TRUE(next_page_needs_fetch(50, 1));
  EXPECT_FALSE(next_page_needs_fetch(100, 1));
  EXPECT_TRUE(next_page_needs_fetch(100, 2));
}

TEST(DeckSubtree, WalksBelowADeckAndStopsOnCycles) {
  // "x" and "y" name each other as parent, so a walk that did not remember visited decks would
  // never end.
  const std::vector<DeckSummary> decks = {
      deck("r", "Biology", "", 5),
      deck("a", "Biology::Cells", "r", 3),
      deck("b", "Biology::Cells::ATP", "a", 4),
      deck("s", "Spanish", "", 9),
      deck("x", "X", "y", 1),
      deck("y", "Y", "x", 2),
  };
  // The id set includes the starting deck, while the deck number in SubtreeCounts leaves it out:
  // "r" gives three ids below but two descendants, with 5 + 3 + 4 = 12 cards.
  EXPECT_EQ(ui::subtree_ids(ui::deck_nodes(decks), "r"), (std::set<std::string>{"r", "a", "b"}));
  EXPECT_EQ(ui::subtree_ids(ui::deck_nodes(decks), "x"), (std::set<std::string>{"x", "y"}));
  EXPECT_EQ(subtree_counts(decks, "r"), (SubtreeCounts{2, 12}));
  EXPECT_EQ(subtree_counts(decks, "a"), (SubtreeCounts{1, 7}));
  EXPECT_EQ(subtree_counts(decks, "s"), (SubtreeCounts{0, 9}));
  // Each deck of the cycle counts once: 1 + 2 cards, and "x" is not its own descendant.
  EXPECT_EQ(subtree_counts(decks, "x"), (SubtreeCounts{1, 3}));
  EXPECT_EQ(subtree_counts(decks, "gone"), (SubtreeCounts{0, 0}));
}

TEST(DeckSubtree, DestinationsLeaveOutTheDeckAndItsSubtreeInNameOrder) {
  // "m1" and "m2" must go with "m", since moving a deck below itself would make a cycle. "q" names
  // a parent that is not in the list and is therefore treated as top level.
  const std::vector<DeckSummary> decks = {
      deck("p", "Parent", ""), deck("b", "b", "p"),       deck("A", "A", "p"),        deck("c", "a::C", "p"),
      deck("m", "Moving", ""), deck("m1", "Inside", "m"), deck("m2", "Deeper", "m1"), deck("q", "Orphan", "gone"),
  };
  const auto rows = ui::deck_move_destinations(ui::deck_nodes(decks), "m", case_insensitive);
  std::vector<std::pair<std::string, int>> seen;
  // row.index is used to look into decks, so deck_nodes has to keep the order of the list it was
  // given.
  for (const auto& row : rows) seen.emplace_back(decks[row.index].id, row.depth);
  // Siblings are sorted, and children follow their parent one level deeper. "a::C" comes after "b"
  // because its last part, "C", is compared; the full name would sort before "b".
  const std::vector<std::pair<std::string, int>> expected = {{"q", 0}, {"p", 0}, {"A", 1}, {"b", 1}, {"c", 1}};
  EXPECT_EQ(seen, expected);
}

TEST(DeckSubtree, OnlyTheTopLevelRemainsForALoneDeck) {
  const std::vector<DeckSummary> lone = {deck("m", "Only", "")};
  EXPECT_TRUE(ui::deck_move_destinations(ui::deck_nodes(lone), "m", case_insensitive).empty());
  // A cycle among the destinations has no root: those decks are not offered.
  const std::vector<DeckSummary> cyclic = {deck("m", "Moving", ""), deck("x", "X", "y"), deck("y", "Y", "x")};
  EXPECT_TRUE(ui::deck_move_destinations(ui::deck_nodes(cyclic), "m", case_insensitive).empty());
}

TEST(LocalDates, DueDayIsTheStoredCalendarDay) {
  const year_month_day today{year{2031}, month{3}, day{6}};
  // Text that is not a real, zero-padded date is shown as stored, cut to ten characters; an empty
  // one gives no text at all. The year is not shown, even when it is not this year's.
  struct Case {
    const char* stored;
    std::optional<std::string> expected;
  } cases[] = {
      {"2031-03-06", "Today"},
      {"2031-03-07", "Mar 7"},
      {"2031-03-05", "Mar 5"},                // overdue: a plain date too
      {"2031-03-07T02:00:00.000Z", "Mar 7"},  // a time after the day moves nothing
      {"2031-03-06T23:30:00+09:00", "Today"},
      {"2032-05-11", "May 11"},
      {"2031-02-30", "2031-02-30"},
      {"2031-3-7", "2031-3-7"},
      {"someday-soon-maybe", "someday-so"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(due_date_text(c.stored, today), c.expected) << c.stored;
}

// West of UTC the local evening is already the next UTC day; a card the
// scheduler gives tomorrow must still read tomorrow.
TEST(LocalDates, WestOfUtcTomorrowIsNotToday) {
  // "EST5" is a POSIX zone five hours behind UTC with no daylight saving rule. It has to be in
  // place before system_local_day runs.
  const testing::ScopedTimeZone zone("EST5");
  const auto evening = parse_utc_timestamp("2031-03-07T02:00:00Z");  // 21:00 on the 6th in New York
  // An assertion that stops the test, because the value is dereferenced next.
  ASSERT_TRUE(evening.has_value());
  const year_month_day today = system_local_day(*evening);
  // Taking today from the UTC date would give the 7th and call this card due "Today".
  EXPECT_EQ(due_date_text("2031-03-07", today), "Mar 7");
  EXPECT_EQ(due_date_text("2031-03-06", today), "Today");
}

TEST(LocalDates, SystemZoneIsRead) {
  const testing::ScopedTimeZone zone("EST5");
  const auto utc = parse_utc_timestamp("2031-03-07T02:00:00.000Z");
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(system_local_day(*utc), (year_month_day{year{2031}, month{3}, day{6}}));
}

TEST(ReviewSummary, AverageAndNewestLocalDay) {
  const std::vector<CardReview> reviews = {
      {"good", "2025-03-14T08:15:00.000Z"}, {"good", "2025-03-10T08:00:00.000Z"}, {"again", "2025-03-09T08:00:00Z"}};
  // With good as 3 and again as 1, the average is (3 + 3 + 1) / 3 = 2.33, shown as 2.3.
  EXPECT_EQ(review_summary(reviews, at_offset(0)), (ReviewSummary{3, "2.3", "2025-03-14"}));
  // Nine hours before 08:15 UTC is 23:15 on the 13th, so the newest review falls on the day
  // before.
  EXPECT_EQ(review_summary(reviews, at_offset(-9)), (ReviewSummary{3, "2.3", "2025-03-13"}));
  // Without reviews there is nothing to divide by and no newest day, so both texts are a dash.
  EXPECT_EQ(review_summary({}, at_offset(0)), (ReviewSummary{0, "\u2014", "\u2014"}));
  // An unknown rating counts as a review but adds nothing: (0 + 4) / 2.
  EXPECT_EQ(review_summary({{"meh", "bad date text"}, {"easy", "x"}}, at_offset(0)),
            (ReviewSummary{2, "2.0", "bad date t"}));
}

TEST(DecimalText, UsesAPointWhateverTheLocale) {
  // A decimal-comma locale where one is installed; the text must not change.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(one_decimal(2.5), "2.5");
  EXPECT_EQ(one_decimal(7.0 / 3.0), "2.3");
  EXPECT_EQ(one_decimal(1.0), "1.0");
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECTs, which do not return early and skip this line.
  std::setlocale(LC_ALL, "C");
}

TEST(DeckTexts, DeletionDialogCountsTheWholeSubtree) {
  // An empty name reads "this deck", one card or sub-deck takes the singular, and with no
  // sub-decks the warning speaks only of review history. With zero cards the button says "Delete
  // deck" instead of a count.
  struct Case {
    const char* name;
    std::int64_t cards;
    std::int64_t sub_decks;
    DeckDeletionTexts expected;
  } cases[] = {
      {"Spanish",
       12,
       2,
       {"Delete \"Spanish\" and its 12 cards?",
        "This will also delete 2 sub-decks and all review history. This cannot be undone.", "Delete 12 cards",
        "Keep deck"}},
      {"",
       1,
       0,
       {"Delete this deck and its 1 card?", "Review history for these cards will be lost. This cannot be undone.",
        "Delete 1 card", "Keep deck"}},
      {"Empty",
       0,
       1,
       {"Delete \"Empty\" and its 0 cards?",
        "This will also delete 1 sub-deck and all review history. This cannot be undone.", "Delete deck", "Keep deck"}},
  };
  for (const auto& c : cases) EXPECT_EQ(deck_deletion_texts(c.name, c.cards, c.sub_decks), c.expected) << c.name;

  // The counts come from the subtree: 5 + 3 + 4 cards in three decks.
  const std::vector<DeckSummary> decks = {deck("r", "Biology", "", 5), deck("a", "Cells", "r", 3),
                                          deck("b", "ATP", "a", 4)};
  const SubtreeCounts counts = subtree_counts(decks, "r");
  // Cards go first here, though SubtreeCounts lists decks first; swapped, the title would speak of
  // 2 cards.
  EXPECT_EQ(deck_deletion_texts("Biology", counts.cards, counts.descendant_decks).title,
            "Delete \"Biology\" and its 12 cards?");
}

TEST(DeckTexts, TutorFocusSummary) {
  // The first two counts are added for the re-learning part (2 + 1 = 3), and the third is the
  // consolidating part. A part that is zero is left out, and card ids alone give no summary.
  struct Case {
    StruggleProfile profile;
    std::optional<std::string> expected;
  } cases[] = {
      {{2, 1, 4, {}}, "3 cards need re-learning \u00b7 4 still consolidating"},
      {{1, 0, 0, {}}, "1 card needs re-learning"},
      {{0, 0, 2, {}}, "2 still consolidating"},
      {{0, 0, 0, {"c1"}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tutor_focus_summary(c.profile), c.expected);
}

TEST(DeckTexts, MasteryRing) {
  // The percentage is cut, not rounded, so 79.9 reads "79%" and keeps the colour below the step at
  // 80; rounding would show "80%" in blue. The steps at 20 and 80 belong to the higher colour.
  struct Case {
    double pct;
    const char* text;
    const char* color_role;
  } cases[] = {
      {79.9, "79%", "blue"}, {80, "80%", "emerald"},    {19.99, "19%", "textTertiary"},
      {20, "20%", "gold"},   {0, "0%", "textTertiary"}, {100, "100%", "emerald"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mastery_text(c.pct), c.text) << c.pct;
    EXPECT_EQ(mastery_color_role(c.pct), c.color_role) << c.pct;
  }
}

}  // namespace
}  // namespace travik::features::deck_detail
