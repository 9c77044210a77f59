/*
 * Checks that a card survives the trip into its table row and back, and how writes and reads fail
 * when it cannot. Cards are created and read through the repository, while plain SQL inspects or
 * spoils single columns directly. The parameterised part damages one column of one card at a time
 * and expects the same error from the single read and from the deck listing.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/card_row.h"
#include "tests/store/repos/card_test_support.h"

namespace travik::store {
namespace {

using travik::testing::CardStoreTest;
using travik::testing::sample_card;

class CardRowsTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("d1");
    add_deck("d2", "cloud-user");
  }
};

// Every field differs from its default, so a swapped binding or column shows.
Card distinctive_card() {
  Card card = sample_card("c1", "d1");
  card.card_type = "cloze";
  card.ease_factor = 2.1;
  card.interval = 7;
  card.repetitions = 3;
  card.due_date = "2026-08-25";
  card.template_index = 2;
  card.card_state = "relearning";
  card.learning_step = 1;
  card.due_timestamp = "2026-08-18T04:30:00";
  card.stability = 4.5;
  card.difficulty = 6.25;
  card.last_review = "2026-08-18T04:20:00.000Z";
  card.lapses = 5;
  card.suspended = 1;
  card.is_leech = 1;
  card.flag = 3;
  card.buried = 1;
  card.bookmarked = 1;
  card.created_at = "2026-08-01T10:00:00.000Z";
  card.updated_at = "2026-08-02T11:00:00.000Z";
  return card;
}

TEST(CardColumnsTest, ListsTheTwentyFiveFieldsInOrderWithAndWithoutAlias) {
  std::string joined;
  std::string aliased;
  // Both lists are rebuilt from the names array, so neither can drift from it in order or
  // separator.
  for (auto name : CARD_COLUMN_NAMES) {
    joined += (joined.empty() ? "" : ", ") + std::string(name);
    aliased += (aliased.empty() ? "c." : ", c.") + std::string(name);
  }
  EXPECT_EQ(CARD_COLUMNS, joined);
  EXPECT_EQ(card_columns_with_alias("c"), aliased);
  // These two positions also appear in the expected read errors below, where a column is named by
  // its zero-based index.
  EXPECT_EQ(CARD_COLUMN_NAMES[4], "card_type");
  EXPECT_EQ(CARD_COLUMN_NAMES[11], "card_state");
}

TEST_F(CardRowsTest, CreateWritesEveryFieldAndFindReadsItBack) {
  Card card = distinctive_card();
  add_card(card);

  EXPECT_EQ(stored("c1"), card);
  EXPECT_EQ(text_at("SELECT card_css FROM cards WHERE id = 'c1'"), std::nullopt);
  EXPECT_EQ(text_at("SELECT last_pushed_at FROM cards WHERE id = 'c1'"), std::nullopt);
}

TEST_F(CardRowsTest, CreateStoresAbsentOptionalsAsNullInsteadOfColumnDefaults) {
  Card card = sample_card("c1", "d1");
  card.due_date.reset();
  card.created_at.reset();
  card.updated_at.reset();
  add_card(card);

  // Asking for IS NULL in SQL tells a stored null from a default the table filled in, which would
  // make the count 0.
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards WHERE id = 'c1' AND due_date IS NULL AND created_at IS NULL"
                      " AND updated_at IS NULL"),
            1);
  EXPECT_EQ(stored("c1"), card);
}

TEST_F(CardRowsTest, CreateWithExistingIdFailsAndKeepsTheFirstCard) {
  Card first = sample_card("c1", "d1");
  add_card(first);
  Card second = sample_card("c1", "d1");
  second.front_content = "replacement";

  // The key must refuse the second create; replacing the row would change the stored front text.
  auto created = cards().create(second);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error(), TravikError::database("UNIQUE constraint failed: cards.id"));
  EXPECT_EQ(stored("c1"), first);
}

TEST_F(CardRowsTest, CreateWithUnknownDeckOrNoteFailsOnTheForeignKey) {
  Card unknown_deck = sample_card("c1", "no-such-deck");
  Card unknown_note = sample_card("c2", "d1");
  // The deck is valid here, so only the note can break the foreign key; the other card fails on
  // its deck.
  unknown_note.note_id = "no-such-note";

  for (const Card& card : {unknown_deck, unknown_note}) {
    auto created = cards().create(card);
    ASSERT_FALSE(created.has_value()) << card.id;
    EXPECT_EQ(created.error(), TravikError::database("FOREIGN KEY constraint failed")) << card.id;
  }
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 0);
}

TEST_F(CardRowsTest, FindByIdIgnoresOwnershipAndReportsAbsenceAsNoCard) {
  add_card(sample_card("mine", "d1"));
  add_card(sample_card("theirs", "d2"));

  EXPECT_EQ(stored("theirs").deck_id, "d2");
  // An unknown id is a successful read holding an empty optional, so a caller has to check for an
  // error first and for a card second.
  auto missing = cards().find_by_id("nope");
  ASSERT_TRUE(missing.has_value()) << missing.error().display();
  EXPECT_FALSE(missing->has_value());
}

struct BadValueCase {
  std::string assignment;  // SQL that spoils one column of card c2
  std::string message;
};

// googletest finds this through the argument's namespace, so it must stay beside the struct;
// failing cases then print their SQL.
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.assignment; }

class CardRowMappingTest : public CardRowsTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(CardRowMappingTest, ValueOfTheWrongKindFailsTheReadWithNoPartialList) {
  add_card(sample_card("c1", "d1"));
  add_card(sample_card("c2", "d1"));
  // Only c2 is spoiled. c1 stays readable, so the listing below would show it if good rows were
  // returned despite the failure.
  exec("UPDATE cards SET " + GetParam().assignment + " WHERE id = 'c2'");
  TravikError expected = TravikError::database(GetParam().message);

  auto single = cards().find_by_id("c2");
  ASSERT_FALSE(single.has_value());
  EXPECT_EQ(single.error(), expected);

  auto listed = cards().find_by_deck("d1");
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), expected);
}

// 3000000000 exceeds the 32-bit maximum 2147483647, and -2147483649 is one below the minimum. In
// X'66FF' the byte FF after f can never occur in UTF-8, hence the invalid sequence at index 1;
// X'61E282' stops after two bytes of a three-byte character, hence the incomplete one at index 1.
// The casts keep those bytes but mark them as text, so they fail on encoding and not as blobs.
INSTANTIATE_TEST_SUITE_P(
    Columns, CardRowMappingTest,
    ::testing::Values(
        BadValueCase{"card_type = NULL", "Invalid column type Null at index: 4, name: card_type"},
        BadValueCase{"card_state = NULL", "Invalid column type Null at index: 11, name: card_state"},
        BadValueCase{"interval = 3000000000", "Integer 3000000000 out of range at index 6"},
        BadValueCase{"flag = -2147483649", "Integer -2147483649 out of range at index 20"},
        BadValueCase{"interval = 1.5", "Invalid column type Real at index: 6, name: interval"},
        BadValueCase{"ease_factor = 'high'", "Invalid column type Text at index: 5, name: ease_factor"},
        BadValueCase{"back_content = X'6869'", "Invalid column type Blob at index: 3, name: back_content"},
        BadValueCase{"due_date = X'00'", "Invalid column type Blob at index: 8, name: due_date"},
        BadValueCase{"suspended = NULL", "Invalid column type Null at index: 18, name: suspended"},
        BadValueCase{"front_content = CAST(X'66FF' AS TEXT)",
                     "Conversion error from type Text at index: 2, invalid utf-8 sequence of 1 bytes from index 1"},
        BadValueCase{"last_review = CAST(X'61E282' AS TEXT)",
                     "Conversion error from type Text at index: 16, incomplete utf-8 byte sequence from index 1"}));

TEST_F(CardRowsTest, ValuesAtTheEdgesOfTheirKindStillRead) {
  add_card(sample_card("c1", "d1"));
  // Both integers are the exact 32-bit limits, and char(233) is é, two bytes in UTF-8, so valid
  // multi-byte text is covered too.
  exec(
      "UPDATE cards SET interval = 2147483647, flag = -2147483648, front_content = 'caf' || char(233) || ' ✓'"
      " WHERE id = 'c1'");

  Card card = stored("c1");
  EXPECT_EQ(card.interval, 2147483647);
  EXPECT_EQ(card.flag, -2147483648);
  EXPECT_EQ(card.front_content, "café ✓");
}

}  // namespace
}  // namespace travik::store
