// The cards in a model's reply to a topic: "TYPE:", "Q:" and "A:" blocks,
// or, failing those, plain "Q:"/"A:" pairs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::app {

struct TopicCard {
  std::string card_type;  // "basic", "cloze" or "mcq"
  std::string front;
  std::string back;  // may be empty for "cloze"
  bool operator==(const TopicCard&) const = default;
};

struct QuestionAnswer {
  std::string question;
  std::string answer;
  bool operator==(const QuestionAnswer&) const = default;
};

// The blocks of the reply in order. Line ends lose a trailing "\r"; an
// unknown type is "basic"; a cloze card needs "{{" in its front, the others
// a back. Answer lines before the question are not part of the card.
std::vector<TopicCard> parse_topic_cards(std::string_view reply);
// Each "Q:" line directly followed by an "A:" line, both non-empty.
std::vector<QuestionAnswer> parse_qa_pairs(std::string_view reply);

}  // namespace travik::app
