// Cards on a typed topic, asked of a language model: the prompt, and the
// cards read back from its reply.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/websources/logic/topic_cards.h"

namespace travik::generate {

// The one user message that asks for ten cards on `topic` (already
// trimmed) in "TYPE:/Q:/A:" blocks.
std::string topic_prompt(std::string_view topic);

// The cards of a reply in reply order: code-fence lines ("```" after any
// spaces and tabs) dropped, then the typed blocks, or when there are none
// the plain question/answer pairs as basic cards.
std::vector<app::TopicCard> cards_from_topic_reply(std::string_view reply);

}  // namespace travik::generate
