/*
 * Pins the parsing of a written reply into flashcards. parse_topic_cards reads blocks opened by a
 * TYPE line, with Q and A lines inside; parse_qa_pairs reads bare question and answer lines and is
 * stricter about their order. Both skip what they cannot use and return the rest.
 */
#include "app/shell/websources/logic/topic_cards.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(TopicCards, BlocksBecomeCardsOfTheirType) {
  const std::string reply =
      "Here are your cards:\n\n"
      "TYPE: basic\nQ: What is the capital of Peru?\nA: Lima\n\n"
      "Type: cloze\nq: The {{c1::Amazon}} flows through Peru.\n\n"
      "TYPE: basic\nQ: A {{c1::cloze}} typed as basic\n\n"
      "TYPE: mcq\nQ: Which is a Peruvian city?\n(A) Quito\n(B) Cusco\n(C) La Paz\n(D) Bogota\nA: (B) Cusco\n"
      "TYPE: multiple choice\nQ: Highest peak?\nA: Huascaran\nat 6,768 m\n";
  // Five blocks give four cards: the basic block with no A line is dropped although its question
  // holds a cloze. Options stay in the mcq question, and an unlisted type such as multiple choice
  // becomes basic.
  const std::vector<TopicCard> expected{
      {"basic", "What is the capital of Peru?", "Lima"},
      {"cloze", "The {{c1::Amazon}} flows through Peru.", ""},
      {"mcq", "Which is a Peruvian city?\n(A) Quito\n(B) Cusco\n(C) La Paz\n(D) Bogota", "(B) Cusco"},
      {"basic", "Highest peak?", "Huascaran\nat 6,768 m"},
  };
  EXPECT_EQ(parse_topic_cards(reply), expected);
}

// A carriage return left on the TYPE line would make the type differ from cloze or mcq.
TEST(TopicCards, CarriageReturnsKeepTheType) {
  EXPECT_EQ(
      parse_topic_cards("TYPE: cloze\r\nQ: {{c1::Lima}} is a capital\r\n\r\nTYPE: mcq\r\nQ: Pick\r\n(A) x\r\nA: x\r\n"),
      (std::vector<TopicCard>{{"cloze", "{{c1::Lima}} is a capital", ""}, {"mcq", "Pick\n(A) x", "x"}}));
}

TEST(TopicCards, AnAnswerBeforeTheQuestionIsNotItsAnswer) {
  EXPECT_EQ(parse_topic_cards("TYPE: basic\nA: early\nQ: Late question?\nA: late answer"),
            (std::vector<TopicCard>{{"basic", "Late question?", "late answer"}}));
  EXPECT_TRUE(parse_topic_cards("TYPE: basic\nA: only an answer\nQ: no answer after").empty());
  EXPECT_TRUE(parse_topic_cards("").empty());
}

// A second Q replaces the waiting one, and any other line in between discards it, so the stray
// answer finds no question.
TEST(TopicCards, QuestionAnswerPairsNeedTheAnswerRightAfter) {
  EXPECT_EQ(parse_qa_pairs("Q: first\nQ: second\nA: answer\nQ: lonely\nnoise\nA: stray\nq:  x \r\na: y"),
            (std::vector<QuestionAnswer>{{"second", "answer"}, {"x", "y"}}));
}

}  // namespace
}  // namespace travik::app
