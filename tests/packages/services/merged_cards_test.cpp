// One card per note: an import counts the package's own cards behind the
// cards it made (a reverse card, a second cloze number), so the report can
// say how many became one; and a field the package's question template
// shows (a hint) goes with the question.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

// "Forward and Reverse" (2000: Front, Back, Hint; the hint shown with the
// question of the forward card) and Cloze (1800).
const char* kHeader = R"sql(INSERT INTO col VALUES (1, 1641600000,
  '{"2000":{"name":"Forward and Reverse","type":0,
      "flds":[{"name":"Front","ord":0},{"name":"Back","ord":1},{"name":"Hint","ord":2},{"name":"Source","ord":3}],
      "tmpls":[{"name":"Forward","qfmt":"{{Front}}<br>{{hint:Hint}}","afmt":"{{FrontSide}}<hr>{{Back}}"},
               {"name":"Reverse","qfmt":"{{Back}}","afmt":"{{FrontSide}}<hr>{{Front}}"}]},
    "1800":{"name":"Cloze","type":1,"flds":[{"name":"Text","ord":0},{"name":"Back Extra","ord":1}],
      "tmpls":[{"name":"Cloze","qfmt":"{{cloze:Text}}","afmt":"{{cloze:Text}}"}]}}',
  '{"1":{"name":"Default"}}');)sql";

class MergedCardsTest : public testing::StoreTest {
 protected:
  Result<ImportResult> import(const std::string& rows) {
    std::string path = dir_.file("deck" + std::to_string(++packages_) + ".apkg");
    testing::write_file(path, testing::anki_package(testing::sqlite_file_bytes(
                                  std::string(testing::kLegacyCollectionSchema) + kHeader + rows)));
    auto parsed = ImportService::parse_apkg(path, dir_.file("media"), nullptr, system_clock()->utc_now().date);
    if (!parsed) return fail(parsed.error());
    return ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
  }

  std::string column(const std::string& name) {
    auto st = conn().prepare("SELECT " + name + " FROM cards ORDER BY front_content LIMIT 1");
    EXPECT_TRUE(st.has_value());
    return st->scalar_optional_text().value_or(std::nullopt).value_or("<none>");
  }

  int packages_ = 0;
};

TEST_F(MergedCardsTest, CountsThePackagesCardsBehindEachImportedCard) {
  // Six forward-and-reverse notes (12 cards), one two-deletion cloze (2
  // cards) and one basic-type note whose package holds no card at all.
  std::string rows;
  for (int i = 1; i <= 6; ++i) {
    rows += "INSERT INTO notes VALUES (" + std::to_string(i) + ", 2000, 'q" + std::to_string(i) +
            "' || char(31) || 'a' || char(31) || '' || char(31) || '', '');\n";
    for (int ord = 0; ord < 2; ++ord) {
      rows += "INSERT INTO cards VALUES (" + std::to_string(100 + i * 2 + ord) + ", " + std::to_string(i) + ", 1, " +
              std::to_string(ord) + ", 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);\n";
    }
  }
  rows += R"sql(
INSERT INTO notes VALUES (7, 1800, '{{c1::Paris}} is in {{c2::France}}' || char(31) || '', '');
INSERT INTO cards VALUES (200, 7, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (201, 7, 1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO notes VALUES (8, 2000, 'lonely' || char(31) || 'x' || char(31) || '' || char(31) || '', '');
)sql";
  auto result = import(rows);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->cards_imported, 8u);
  EXPECT_EQ(result->source_cards, 6u * 2 + 2 + 1);  // the lonely note's own card stands for itself
}

TEST_F(MergedCardsTest, AFieldTheQuestionShowsGoesWithTheQuestion) {
  auto result = import(R"sql(
INSERT INTO notes VALUES (1, 2000, 'hola' || char(31) || 'hello' || char(31) || 'a greeting' || char(31) || 'book 1', '');
INSERT INTO cards VALUES (10, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
)sql");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(column("front_content"), "hola\n\n---\n**Hint**\na greeting");
  EXPECT_EQ(column("back_content"), "hello\n\n---\n**Source**\nbook 1");
}

}  // namespace
}  // namespace travik::packages
