// A short search phrase for a drafted card's picture: its cloze answers, or
// its back (else its front), cleaned of markup and reduced to at most three
// key words; the first words when none stands out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::app {

// The answers of "{{c1::answer::hint}}" deletions, markup stripped, in
// order, each once (compared lower-cased; the first form kept).
std::vector<std::string> cloze_answers(std::string_view text);
// The phrase for a card; empty when the card holds no words.
std::string image_search_query(std::string_view front, std::string_view back, std::string_view card_type);
// Up to three key words of `text`: nouns and names as a simple tagger
// finds them (words of 3 characters or more that are not common function
// words or verbs; a run of capitalised words is one name), each once.
std::vector<std::string> key_words(std::string_view text);

}  // namespace travik::app
