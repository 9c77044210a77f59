/*
 * Pins how a flashcard's front, back and type become a short phrase for an image search. Cloze
 * answers and key words are tested apart, then image_search_query, whose expected phrases show
 * when it uses the answers, the back or the front. Each table row stands alone and no state is
 * shared.
 */
#include "app/shell/websources/logic/image_search_words.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

// Text after the second pair of colons is a hint and is dropped. Repeats are found without regard
// to case and the first spelling stays, so Rome and rome give Rome; blank answers are skipped.
TEST(ImageSearchWords, ClozeAnswersInOrderWithoutHintsOrRepeats) {
  struct Case {
    const char* front;
    std::vector<std::string> answers;
  } cases[] = {
      {"{{c1::Paris}} is the capital of {{c2::France::a country}}", {"Paris", "France"}},
      {"{{c1::Rome}} and {{c2::rome}}", {"Rome"}},
      {"{{c1::<b>Salt</b> &amp; pepper}}", {"Salt & pepper"}},
      {"{{c1::two\nlines}}", {"two lines"}},
      {"{{c1::  }} {{c1::x}}", {"x"}},
      {"no deletion", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(cloze_answers(c.front), c.answers) << c.front;
}

// A cloze card without deletions falls back to its front, never its back. A basic card starts from
// its back, but 42 yields no key word, so the front supplies everything.
TEST(ImageSearchWords, PhraseFromTheRightSide) {
  struct Case {
    const char* front;
    const char* back;
    const char* type;
    const char* phrase;
  } cases[] = {
      {"{{c1::Paris}} is the capital of {{c2::France::a country}}", "", "cloze", "Paris France"},
      {"{{c1::Paris}} is the capital of {{c2::France::a country}}", "", "CLOZE", "Paris France"},
      {"The <b>volcano</b> erupted", "ignored back", "Cloze", "volcano erupted"},
      {"What is the answer to everything?", "42", "basic", "everything"},
      {"Ignored front", "Red fox", "basic", "Red fox"},
      {"Which planet has rings?", "<i>Saturn</i> has the most rings", "basic", "Saturn rings"},
      {"", "", "basic", ""},
      // Short words are never key words; with none the first words stand.
      {"", "is at of to", "basic", "is at of to"},
      {"", "a b c d e f g h", "mcq", "a b c d e f"},
  };
  for (const auto& c : cases) EXPECT_EQ(image_search_query(c.front, c.back, c.type), c.phrase) << c.front << c.back;
}

// Neighbouring capitalised words count as one key word, so Eiffel Tower leaves room for two more.
TEST(ImageSearchWords, AtMostThreeKeyWordsEachOnce) {
  EXPECT_EQ(key_words("volcano lava Volcano magma ash crater"), (std::vector<std::string>{"volcano", "lava", "magma"}));
  EXPECT_EQ(key_words("The Eiffel Tower stands in Paris"),
            (std::vector<std::string>{"Eiffel Tower", "stands", "Paris"}));
}

TEST(ImageSearchWords, TheFallbackIsCutAtSixtyCharacters) {
  // Numbers are no key words: six of them, 65 characters, keep 60.
  EXPECT_EQ(image_search_query("", "1234567890 1234567890 1234567890 1234567890 1234567890 1234567890 7", "basic"),
            "1234567890 1234567890 1234567890 1234567890 1234567890 12345");
}

}  // namespace
}  // namespace travik::app
