// deck.json read in one pass: the same record and the same refusals as a
// strict reading of the whole document.
#include "core/packages/deck_json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/packages/travik_archive.h"

namespace travik::packages {
namespace {

// A valid card without tags. The cases below replace exact pieces of this text, such as
// "interval":1, so changing its spacing or values breaks them.
const std::string kCard =
    R"({"card_type":"basic","front_content":"f","back_content":"b","ease_factor":2.5,"interval":1,)"
    R"("card_state":"new","due_date":"","stability":0.0,"difficulty":0.0})";

// Builds a complete document around the given cards. The extra text is spliced in before the cards
// key, so it must carry its own trailing comma.
std::string deck_with(const std::string& cards, const std::string& extra = "") {
  return R"({"version":"1.0","deck_name":"D","deck_description":"",)" + extra + R"("cards":[)" + cards +
         R"(],"media_files":["a.png"]})";
}

// kCard with `from` replaced by `to`.
std::string card_with(std::string_view from, std::string_view to) {
  std::string card = kCard;
  // Only the first match is replaced. If the piece is absent, find returns npos and replace throws
  // std::out_of_range, so a stale case fails loudly instead of testing an unchanged card.
  card.replace(card.find(from), from.size(), to);
  return card;
}

TEST(DeckJsonReader, ReadsWhatTheWriterWrites) {
  // Quotes, a newline and a backslash need escaping on the way out, and 1e-7 and 1e+16 may be
  // written with exponents; all must come back equal.
  ShareCard tagged{"cloze", "{{c1::x}} \"q\"\n", "b\\", 2.35, -3, "review", "2026-01-02", 1e-7, 1e+16, {"verb", "ü"}};
  // 2147483647 is the largest interval that fits; the refused cases below go one higher. This card
  // also has no tags.
  ShareCard plain{"basic", "", "", 2.5, 2147483647, "new", "", 0.0, 0.0, {}};
  TravikExport deck{"1.0", "Deck \"ü\"", "about", {tagged, plain}, {"a.png", "b c.mp3"}};
  auto read = read_deck_json(travik_export_json(deck));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, deck);
}

TEST(DeckJsonReader, SkipsUnknownKeysAndTakesIntegersAsFloats) {
  // The unknown values hold familiar names: the card's x contains cards and tags, and the deck's
  // extra contains version. Inside a skipped value they must neither fill a field nor count as
  // duplicates of the real one.
  std::string json =
      deck_with(card_with("\"ease_factor\":2.5", R"("x":{"cards":[1],"tags":{"a":[{}]}},"ease_factor":2)"),
                R"("extra":[{"version":1},[[]],null,true,-1.5e3],)");
  // White space is accepted on both sides of the document, while the TrailingText case below shows
  // that other text after it is not.
  auto read = read_deck_json(" \t\r\n" + json + "\n");
  ASSERT_TRUE(read.has_value()) << read.error();
  ASSERT_EQ(read->cards.size(), 1u);
  // The JSON says 2 without a fraction. The reverse is refused: an interval of 1.0 is not taken as
  // an integer.
  EXPECT_EQ(read->cards[0].ease_factor, 2.0);
  EXPECT_TRUE(read->cards[0].tags.empty());  // an archive made before tags travelled
  EXPECT_EQ(read->media_files, std::vector<std::string>{"a.png"});
}

struct RefusedCase {
  const char* name;
  std::string json;
  // Only the beginning is compared, so the JSON library's wording after its exception id is free
  // to differ.
  std::string message_start;
};

class DeckJsonRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DeckJsonRefusedTest, RefusesNamingTheFault) {
  auto read = read_deck_json(GetParam().json);
  // Stops the test if the text was accepted, since there would be no error to read on the next
  // line.
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(read.error().starts_with(GetParam().message_start)) << read.error();
}

// Duplicate keys are refused even inside a skipped object. For the interval, 2147483648 is one
// past the 32-bit maximum, and 18446744073709551615 is the unsigned 64-bit maximum, which would
// turn into -1 if narrowed before the range check. TooDeep uses 101 nested arrays, enough to pass
// 100 levels without counting the object around them. In InvalidUtf8 the byte ff, which never
// occurs in UTF-8, sits in a skipped value and still fails the parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeckJsonRefusedTest,
    ::testing::Values(
        RefusedCase{"NotAnObject", "[]", "invalid type: expected a deck export object"},
        RefusedCase{"Empty", "", "[json.exception.parse_error"},
        RefusedCase{"TrailingText", deck_with("") + " x", "[json.exception.parse_error"},
        RefusedCase{"MissingMediaFiles", R"({"version":"1","deck_name":"D","deck_description":"","cards":[]})",
                    "missing field `media_files`"},
        RefusedCase{"DuplicateDeckKey", deck_with("", R"("deck_name":"E",)"), "duplicate field `deck_name`"},
        RefusedCase{"DuplicateInSkippedObject", deck_with("", R"("x":{"a":1,"a":2},)"), "duplicate field `a`"},
        RefusedCase{"DuplicateCardKey", deck_with(card_with("\"interval\":1", "\"interval\":1,\"interval\":2")),
                    "duplicate field `interval`"},
        RefusedCase{"MissingCardField", deck_with(card_with(",\"due_date\":\"\"", "")), "missing field `due_date`"},
        RefusedCase{"CardNotAnObject", deck_with("1"), "invalid type: expected a card object"},
        RefusedCase{"CardsNotAList",
                    R"({"version":"1","deck_name":"D","deck_description":"","cards":{},"media_files":[]})",
                    "invalid type for field `cards`: expected a sequence"},
        RefusedCase{"NameNotText",
                    R"({"version":"1","deck_name":null,"deck_description":"","cards":[],"media_files":[]})",
                    "invalid type for field `deck_name`: expected a string"},
        RefusedCase{"IntervalFraction", deck_with(card_with("\"interval\":1", "\"interval\":1.0")),
                    "invalid type for field `interval`: expected i32"},
        RefusedCase{"IntervalOutOfRange", deck_with(card_with("\"interval\":1", "\"interval\":2147483648")),
                    "invalid value for field `interval`: out of range for i32"},
        RefusedCase{"IntervalHuge", deck_with(card_with("\"interval\":1", "\"interval\":18446744073709551615")),
                    "invalid value for field `interval`: out of range for i32"},
        RefusedCase{"FloatNull", deck_with(card_with("\"stability\":0.0", "\"stability\":null")),
                    "invalid type for field `stability`: expected a number"},
        RefusedCase{"TextNumber", deck_with(card_with("\"card_state\":\"new\"", "\"card_state\":3")),
                    "invalid type for field `card_state`: expected a string"},
        RefusedCase{"TextObject", deck_with(card_with("\"front_content\":\"f\"", "\"front_content\":{}")),
                    "invalid type for field `front_content`: expected a string"},
        RefusedCase{"TagsNotAList", deck_with(card_with("\"difficulty\":0.0", "\"difficulty\":0.0,\"tags\":\"a\"")),
                    "invalid type for field `tags`: expected a sequence"},
        RefusedCase{"TagNotText", deck_with(card_with("\"difficulty\":0.0", "\"difficulty\":0.0,\"tags\":[[]]")),
                    "invalid type for field `tags`: expected a sequence of strings"},
        RefusedCase{"MediaNameNotText",
                    R"({"version":"1","deck_name":"D","deck_description":"","cards":[],"media_files":[1]})",
                    "invalid type for field `media_files`: expected a string"},
        RefusedCase{"TooDeep", deck_with("", R"("x":)" + std::string(101, '[') + std::string(101, ']') + ","),
                    "JSON nests deeper than 100 levels"},
        RefusedCase{"InvalidUtf8", deck_with("", "\"x\":\"\xff\","), "[json.exception.parse_error"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace travik::packages
