// The sentence under an explanation that says what it drew on.
#pragma once

#include <string>

namespace travik::explanations {

// "No related cards were used for this explanation." for fewer than one;
// else "Pulled from <n> related card(s) in this deck." or "... in your
// knowledge base." for the knowledge-graph variant.
std::string context_summary(int sibling_count, bool is_knowledge_graph);

}  // namespace travik::explanations
