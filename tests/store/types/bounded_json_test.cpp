/*
 * Checks the limit of 100 nesting levels in both directions, on text before it is parsed and on
 * values before they are written, along with finding where an array ends inside other text. The
 * text scans follow JSON strings and their escapes, since a bracket inside a string is not
 * structure. Two helpers build documents of an exact depth, so the tests can stand on both sides
 * of the limit.
 */
#include "core/store/types/bounded_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace travik {
namespace {

std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The innermost value is a plain number, which adds no level, so the depth equals the count passed
// in.
std::string nested_objects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(levels, '}');
  return text;
}

TEST(JsonNestsTooDeep, CountsOnlyBracketsOutsideStrings) {
  // Twice the limit, so wherever these brackets are wrongly counted the result flips.
  const std::string deep_brackets(200, '[');
  struct Case {
    std::string name;
    std::string text;
    // Exactly 100 levels pass and 101 do not. For the stray closers, a count allowed to go
    // negative would end at -50 + 101 = 51 and miss the depth, so it may not drop below zero. The
    // siblings reach 1 + 99 = 100 twice, because closing the first brings the count back down.
    bool too_deep;
  } cases[] = {
      {"100 arrays", nested_arrays(100), false},
      {"101 arrays", nested_arrays(101), true},
      {"100 objects", nested_objects(100), false},
      {"101 objects", nested_objects(101), true},
      {"unclosed opening brackets still count", std::string(101, '['), true},
      {"brackets inside a string", "[\"" + deep_brackets + "\"]", false},
      {"an escaped quote does not end the string", "[\"\\\"" + deep_brackets + "\"]", false},
      {"an escaped backslash does end it", "[\"\\\\\"" + deep_brackets + "\"]", true},
      {"stray closers give no credit", std::string(50, ']') + std::string(101, '['), true},
      {"siblings do not add up", "[" + nested_arrays(99) + "," + nested_arrays(99) + "]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(json_nests_too_deep(c.text), c.too_deep) << c.name;
}

TEST(JsonArrayAt, EndsAtTheMatchingBracketOutsideStrings) {
  struct Case {
    std::string name;
    std::string text;
    // Index of the bracket to start from. An index that is not at a "[" or lies past the end
    // yields no array.
    std::size_t open;
    std::optional<std::string> array;
  } cases[] = {
      {"empty array", "x=[];", 2, "[]"},
      {"nested", "a [[1],[2,[3]]] b ]", 2, "[[1],[2,[3]]]"},
      {"brackets inside a string", R"(["]","[" ] tail])", 0, R"(["]","[" ])"},
      {"an escaped quote does not end the string", R"(["\"]"] tail])", 0, R"(["\"]"])"},
      {"an escaped backslash does end it", R"(["\\"] tail])", 0, R"(["\\"])"},
      // Braces are the parser's to check; only square brackets are matched.
      {"braces not matched", "[{]}", 0, "[{]"},
      {"never closes", "[[1]", 0, std::nullopt},
      {"closes only inside a string", R"(["]")", 0, std::nullopt},
      {"no bracket at open", "[1]", 1, std::nullopt},
      {"open past the end", "[1]", 3, std::nullopt},
      {"open npos", "", std::string::npos, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = json_array_at(c.text, c.open);
    // Copied into a string so that both sides are optionals of one type and compare by content.
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.array) << c.name;
  }
}

TEST(ParseBoundedJson, RefusesDeepDocumentsAndKeepsTheParserMessage) {
  // 65 KB of opening brackets: refused by the scan, never built.
  auto deep = parse_bounded_json(std::string(65'536, '['));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), "JSON nests deeper than 100 levels");
  EXPECT_TRUE(parse_bounded_json_or_discarded(nested_arrays(101)).is_discarded());

  auto malformed = parse_bounded_json("{\"a\":}");
  ASSERT_FALSE(malformed);
  EXPECT_NE(malformed.error().find("parse error"), std::string::npos) << malformed.error();

  auto at_limit = parse_bounded_json(nested_arrays(100));
  ASSERT_TRUE(at_limit);
  // The innermost empty array counts as a level too, so the depth is the full 100.
  EXPECT_EQ(json_depth(*at_limit), 100u);
  EXPECT_EQ(parse_bounded_json_or_discarded(" {\"k\":[1,{}]} "), nlohmann::json::parse(R"({"k":[1,{}]})"));
}

TEST(DumpBoundedJson, RefusesValuesNestedPastTheLimit) {
  nlohmann::json value = 1;
  // Each round wraps the value once more, so the bare 1 ends up inside exactly 100 arrays, the
  // deepest that may be written.
  for (int i = 0; i < 100; ++i) value = nlohmann::json::array({std::move(value)});
  auto written = dump_bounded_json(value);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, std::string(100, '[') + "1" + std::string(100, ']'));

  // One object around the 100 arrays makes 101 levels: objects and arrays share one limit.
  value = nlohmann::json{{"wrap", std::move(value)}};
  auto refused = dump_bounded_json(value);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "JSON nests deeper than 100 levels");

  // A lone 0xFF byte is not UTF-8. By default this comes back as an error, while the replace
  // handler writes U+FFFD in its place.
  auto not_utf8 = dump_bounded_json(nlohmann::json("\xff"));
  EXPECT_FALSE(not_utf8);
  EXPECT_EQ(dump_bounded_json(nlohmann::json("\xff"), -1, nlohmann::json::error_handler_t::replace).value(),
            "\"\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace travik
