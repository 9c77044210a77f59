/*
 * Checks that write_json writes 200,000 nested levels and lays out its output as expected, and
 * that parse_json_strict refuses duplicate keys and nesting past 100 levels.
 */
#include "core/packages/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace travik::packages {
namespace {

TEST(WriteJson, NestingDoesNotDeepenTheCallStack) {
  constexpr std::size_t kLevels = 200'000;
  nlohmann::ordered_json value = nlohmann::ordered_json::array();
  // Starts at 1 because the empty array above is already the innermost level.
  for (std::size_t i = 1; i < kLevels; ++i) value = nlohmann::ordered_json::array({std::move(value)});
  EXPECT_EQ(write_json(value, false), std::string(kLevels, '[') + std::string(kLevels, ']'));
}

TEST(WriteJson, PrettyLayout) {
  nlohmann::ordered_json value = nlohmann::ordered_json::parse(R"({"b":[1,{"c":2.5},[]],"a":{}})");
  EXPECT_EQ(write_json(value, true),
            "{\n  \"b\": [\n    1,\n    {\n      \"c\": 2.5\n    },\n    []\n  ],\n  \"a\": {}\n}");
  EXPECT_EQ(write_json(value, false), R"({"b":[1,{"c":2.5},[]],"a":{}})");
}

TEST(ParseJsonStrict, RefusesDuplicatesAndDeepNesting) {
  EXPECT_EQ(parse_json_strict(R"({"a":{"k":1,"k":2}})").error(), "duplicate field `k`");
  // None of the brackets is closed, yet the error names the depth, so the limit has to apply
  // during reading, before the end of the text is reported.
  EXPECT_EQ(parse_json_strict(std::string(65'536, '[')).error(), "JSON nests deeper than 100 levels");
  EXPECT_EQ(parse_json_strict(" [1,{\"k\":true}]\n").value(), nlohmann::json::parse(R"([1,{"k":true}])"));
}

}  // namespace
}  // namespace travik::packages
