// How deck cards are shown to a model as numbered context.
#include "core/ai/card_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::ai {
namespace {

// Without a note id the card belongs to no note, so it is nobody's sibling.
Card card(std::string id, std::string front, std::string back = "A", std::string type = "basic",
          std::optional<std::string> note = std::nullopt) {
  Card c;
  c.id = std::move(id);
  c.front_content = std::move(front);
  c.back_content = std::move(back);
  c.card_type = std::move(type);
  c.note_id = std::move(note);
  return c;
}

TEST(CardContext, EntriesMarkCardsWithPictures) {
  struct Case {
    Card card;
    std::string entry;
  };
  // A Markdown picture in the back is enough for the image mark. An occlusion card names its
  // picture in both heading and front, and falls back to the word "image" when its front is not
  // JSON.
  const Case cases[] = {
      {card("a", "Q", "A"), "[Card #3]\nFront: Q\nBack: A\n\n"},
      {card("b", "Q", "see ![x](/media/x.png)"),
       "[Card #3] [Contains image]\nFront: Q\nBack: see ![x](/media/x.png)\n\n"},
      {card("c", "not json", "A", "image_occlusion"),
       "[Card #3] [Image: image]\nFront: [Image occlusion on image]\nBack: A\n\n"},
      {card("d", R"({"imageSrc":"/media/heart.png","regions":[]})", "A", "image_occlusion"),
       "[Card #3] [Image: /media/heart.png]\nFront: [Image occlusion on /media/heart.png]\nBack: A\n\n"},
      // Only image-occlusion cards have their front read as JSON.
      {card("e", R"({"imageSrc":"x"})", "A", "basic"), "[Card #3]\nFront: {\"imageSrc\":\"x\"}\nBack: A\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card.id);
    EXPECT_EQ(sibling_context_entry(c.card, 3), c.entry);
  }
  // A source that is not a string counts as absent; the fallback word is not supplied at this
  // level.
  EXPECT_EQ(occlusion_image_src(R"({"imageSrc":7})"), std::nullopt);
}

TEST(CardContext, SiblingsOfTheSameNoteComeFirstAndTheBudgetStopsForGood) {
  const Card self = card("self", "Q", "A", "basic", "n1");
  // The deck holds the card itself, which is left out by its id. The twins move ahead of the
  // others, each group keeps its deck order, and numbering follows the new order, so twin1 is card
  // 1 although it stands third in the deck.
  const std::vector<Card> deck{card("other1", "O1"), card("self", "Q", "A", "basic", "n1"),
                               card("twin1", "T1", "A", "basic", "n1"), card("other2", "O2"),
                               card("twin2", "T2", "A", "basic", "n1")};
  EXPECT_EQ(build_sibling_context(self, deck),
            "[Card #1]\nFront: T1\nBack: A\n\n[Card #2]\nFront: T2\nBack: A\n\n"
            "[Card #3]\nFront: O1\nBack: A\n\n[Card #4]\nFront: O2\nBack: A\n\n");

  // The second card's entry alone is over 6000 estimated tokens (24,000
  // bytes); the small third card would fit but comes after it.
  const std::vector<Card> tight{card("small", "S"), card("huge", std::string(24'000, 'x')), card("tiny", "T")};
  // The card has no note, so the deck order stands, and the entry that breaks the budget is
  // dropped whole.
  EXPECT_EQ(build_sibling_context(card("me", "Q"), tight), "[Card #1]\nFront: S\nBack: A\n\n");
  // With no other card in the deck the result is empty, without any heading.
  EXPECT_EQ(build_sibling_context(self, std::vector<Card>{self}), "");
}

}  // namespace
}  // namespace travik::ai
