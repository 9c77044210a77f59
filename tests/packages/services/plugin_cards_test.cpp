// Cards an import-format plugin produced, stored as one new deck in one
// transaction, sanitised like every other card text from outside.
#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

class PluginCardsTest : public testing::StoreTest {
 protected:
  Result<ImportResult> persist(const std::string& deck_name, const std::vector<PluginCard>& cards) {
    return ImportService(conn()).persist_plugin_cards("u1", deck_name, cards, system_clock()->utc_now());
  }
  int64_t count(const std::string& sql) {
    auto st = conn().prepare(sql);
    return st->scalar_int64().value_or(-1);
  }
  std::string text(const std::string& sql) {
    auto st = conn().prepare(sql);
    return st->scalar_optional_text().value_or(std::nullopt).value_or("<none>");
  }
};

TEST_F(PluginCardsTest, DeckNames) {
  struct Case {
    std::string given;
    std::string stored;
    std::vector<ImportWarning> warnings;
  };
  // Only a name without any text gets the default; outer spaces around a real name stay. Of 300
  // letters 256 are stored, and the warning quotes just 64 of them.
  for (const auto& c : std::vector<Case>{
           {"   ", "Imported Deck", {}},
           {"", "Imported Deck", {}},
           {" Verbs ", " Verbs ", {}},
           {std::string(300, 'v'), std::string(256, 'v'), {import_warning::NameCut{"deck name", std::string(64, 'v')}}},
       }) {
    // A deck is made even when there are no cards to put in it.
    auto result = persist(c.given, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->warnings, c.warnings) << c.given;
    ASSERT_EQ(result->decks.size(), 1u);
    EXPECT_EQ(result->decks[0].name, c.stored);
    EXPECT_EQ(result->decks[0].card_count, 0);
    EXPECT_EQ(text("SELECT name FROM decks WHERE id = '" + result->decks[0].deck_id + "'"), c.stored);
  }
}

TEST_F(PluginCardsTest, BlankFrontsAreCountedAsFailed) {
  // Q1 and Q3 are stored, as an empty back is allowed; the other two make the failed count 2. Such
  // cards add no text to errors.
  auto result = persist("D", {{"Q1", "A1"}, {"  ", "x"}, {"Q3", ""}, {"<script>x()</script>", "y"}});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->cards_imported, 2u);
  EXPECT_EQ(result->cards_failed, 2u);  // a front that is blank once sanitised counts too
  EXPECT_EQ(result->decks.at(0).card_count, 2);
  EXPECT_TRUE(result->errors.empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE card_type = 'basic' AND card_state = 'new' AND note_id IS NULL "
                  "AND ease_factor = 2.5 AND due_date IS NULL"),
            2);
  EXPECT_EQ(text("SELECT back_content FROM cards WHERE front_content = 'Q3'"), "");
}

TEST_F(PluginCardsTest, TextIsSanitised) {
  auto result = persist("D", {{"<b onmouseover=\"x()\">Q</b><img src=x onerror=y()>",
                               "<a href=\"javascript:alert(1)\">A</a> &amp; 1 < 2"}});
  ASSERT_TRUE(result.has_value());
  // The handler attribute goes but its tag stays, while the image is removed whole.
  EXPECT_EQ(text("SELECT front_content FROM cards"), "<b>Q</b>");
  std::string back = text("SELECT back_content FROM cards");
  EXPECT_EQ(back.find("javascript"), std::string::npos) << back;
  EXPECT_NE(back.find(">A</a>"), std::string::npos) << back;
  EXPECT_NE(back.find("1 &lt; 2"), std::string::npos) << back;
}

TEST_F(PluginCardsTest, AFailingCardLeavesNothing) {
  // RAISE(ABORT) undoes only the statement that fired it. Finding both tables empty afterwards
  // therefore shows that the whole transaction was rolled back, the deck included.
  exec(R"sql(CREATE TRIGGER refuse BEFORE INSERT ON cards WHEN NEW.front_content = 'Q3'
             BEGIN SELECT RAISE(ABORT, 'refused'); END;)sql");
  auto result = persist("D", {{"Q1", ""}, {"Q2", ""}, {"Q3", ""}});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::database("refused"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
}

}  // namespace
}  // namespace travik::packages
