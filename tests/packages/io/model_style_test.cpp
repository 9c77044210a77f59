/*
 * Checks which display hints parse_model_css takes from a CSS text: font family and size from the
 * card rule, and one colour per element from plain element rules. Text without a usable rule gives
 * an empty ModelStyle.
 */
#include "core/packages/model_style.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

TEST(ParseModelCss, ReadsCardFontAndElementColours) {
  auto style = parse_model_css(
      ".card { font-family: arial; font-size: 20px; color: black; }\n"
      "b { color: red !important; }\n"
      "i { background-color: yellow; color: red; }\n"
      "h1, u { color: green }\n"
      "a:hover { color: pink }\n");
  EXPECT_EQ(style.font_family, "arial");
  EXPECT_EQ(style.font_size, "20px");
  // The i rule gives yellow, the first of its two declarations. The red of b loses its !important,
  // the h1, u group yields only u, and a:hover yields nothing.
  std::map<std::string, std::string> expected{{"b", "red"}, {"i", "yellow"}, {"u", "green"}};
  EXPECT_EQ(style.element_colors, expected);
}

TEST(ParseModelCss, CardRuleEndsAtFirstClosingBrace) {
  auto style = parse_model_css(".card { @media x { font-size: 1px } font-family: serif; }");
  EXPECT_EQ(style.font_size, "1px");
  EXPECT_FALSE(style.font_family.has_value());
}

TEST(ParseModelCss, EmptyHintsWithoutRules) {
  EXPECT_EQ(parse_model_css(std::nullopt), ModelStyle{});
  EXPECT_EQ(parse_model_css("p { margin: 0 }"), ModelStyle{});
  EXPECT_EQ(parse_model_css("b { color: !important }"), ModelStyle{});
}

}  // namespace
}  // namespace travik::packages
