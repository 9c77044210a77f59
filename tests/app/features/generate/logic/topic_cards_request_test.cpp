/*
 * Checks both ends of asking a model for cards on a topic: the prompt that is sent and the reading
 * of the reply. The prompt is compared at its opening and ending and by its line count, so a lost
 * rule shows up without repeating the whole text. Replies are fed in the uneven shapes a model may
 * produce and must come out as typed question and answer cards.
 */
#include "generate/logic/topic_cards_request.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace travik::generate {
namespace {

using app::TopicCard;

TEST(TopicCardsRequest, ThePromptNamesTheTopicThenTheRules) {
  const std::string prompt = topic_prompt("Cell biology");
  const std::string opening =
      "You are a spaced-repetition flashcard expert. Create high-quality flashcards for the topic: Cell biology\n\n"
      "Generate 10 cards.";
  EXPECT_EQ(prompt.substr(0, opening.size()), opening);
  const std::string ending = "\n(D) [option]\nA: [(letter) option -- reason]";
  EXPECT_EQ(prompt.substr(prompt.size() - ending.size()), ending);
  // The rules are 29 lines after the blank line that follows the topic.
  const auto rules = prompt.substr(prompt.find("\n\n") + 2);
  // 28 line breaks make 29 lines, because the last line has none after it.
  EXPECT_EQ(std::count(rules.begin(), rules.end(), '\n'), 28);
  EXPECT_NE(prompt.find("wrap it as <pre><code class=\"language-XXX\">...</code></pre>"), std::string::npos);
}

TEST(TopicCardsRequest, RepliesAreReadAsTheModelSendsThem) {
  struct Case {
    const char* name;
    std::string reply;
    std::vector<TopicCard> cards;
  };
  // A cloze card needs no answer and gets an empty one, while a basic question without an answer
  // is dropped. Option lines join the question with line breaks, and carriage returns vanish. An
  // answer ahead of its question is ignored, and pairs without a TYPE line count as basic.
  const std::vector<Case> cases{
      {"fenced blocks",
       "```text\nTYPE: basic\nQ: What makes ATP?\nA: Mitochondria\n\nTYPE: cloze\nQ: The {{c1::nucleus}} holds DNA\n"
       "  ```",
       {{"basic", "What makes ATP?", "Mitochondria"}, {"cloze", "The {{c1::nucleus}} holds DNA", ""}}},
      {"carriage returns",
       "TYPE: mcq\r\nQ: Which organelle makes ATP?\r\n(A) Nucleus\r\n(B) Mitochondrion\r\nA: (B) Mitochondrion\r\n",
       {{"mcq", "Which organelle makes ATP?\n(A) Nucleus\n(B) Mitochondrion", "(B) Mitochondrion"}}},
      {"answer before question",
       "TYPE: basic\nA: stray\nQ: What is a cell?\nA: The unit of life",
       {{"basic", "What is a cell?", "The unit of life"}}},
      {"plain pairs when no block reads",
       "Q: What is DNA?\nA: Genetic material\nQ: Lonely question",
       {{"basic", "What is DNA?", "Genetic material"}}},
      {"nothing usable", "Sorry, I can't help with that.", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(cards_from_topic_reply(c.reply), c.cards) << c.name;
}

}  // namespace
}  // namespace travik::generate
