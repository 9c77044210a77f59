// A request from another screen to show chosen cards in the card browser:
// by topic, question type, one card, a list of cards, a deck, a search text
// or the formula cards. The insights tab parks one until its browse segment
// applies it once; the knowledge map hands its clusters over the same way.
// A plain value; no Qt, no I/O.
#pragma once

#include <string>
#include <vector>

namespace travik::app {

struct BrowseHandoff {
  enum class Kind { Topic, QuestionType, CardId, CardIds, Deck, Query, Formula };
  Kind kind = Kind::Query;
  std::string value;             // topic, question type, card id, deck id or query
  std::vector<std::string> ids;  // for CardIds

  bool operator==(const BrowseHandoff&) const = default;
};

}  // namespace travik::app
