/*
 * Words the sentence from a count and a flag: 1 gives "1 related card", 3 gives "3 related cards",
 * 0 or less the fallback.
 */
#include "explain_context.h"

namespace travik::explanations {

std::string context_summary(int sibling_count, bool is_knowledge_graph) {
  if (sibling_count < 1) return "No related cards were used for this explanation.";
  return "Pulled from " + std::to_string(sibling_count) + " related " + (sibling_count == 1 ? "card" : "cards") +
         " in " + (is_knowledge_graph ? "your knowledge base" : "this deck") + ".";
}

}  // namespace travik::explanations
