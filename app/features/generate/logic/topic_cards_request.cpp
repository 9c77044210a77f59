/*
 * Writes the prompt that asks a language model for flashcards on a topic and reads cards back from
 * the reply. Both halves depend on one text format: the prompt dictates the blocks, and the reply,
 * freed of code fences, goes to the block parser first and to a looser question/answer parser
 * second. No request is sent here, and no state is kept.
 */
#include "topic_cards_request.h"

#include "app/shell/websources/logic/web_text.h"

namespace travik::generate {
namespace {

constexpr std::string_view kPromptOpening =
    "You are a spaced-repetition flashcard expert. Create high-quality flashcards for the topic: ";

// Each element is one line of the prompt and an empty one is a blank line. Neighbouring literals
// without a comma between them join into a single line, so a comma added there would break a
// sentence in two. The labels at the end describe what app::parse_topic_cards is later given, so
// check that parser when changing them.
constexpr std::string_view kPromptRules[] = {
    "Generate 10 cards. Mix card types: about 40% basic, 30% cloze, 30% multiple-choice (mcq) -- pick whichever "
    "format best tests each fact.",
    "",
    "Card quality rules:",
    "- One atomic fact per card. Split compound facts into separate cards.",
    "- The front must force real recall, not a yes/no guess. Never leak the answer in the question.",
    "- Answers must be concise (1-2 sentences).",
    "- Never paste a definition verbatim -- rephrase it as a genuine question.",
    "",
    "Format rules:",
    "- basic: front = a specific question. back = a concise answer.",
    "- cloze: front = one sentence with the key term wrapped in double curly braces, e.g. \"The {{mitochondria}} is "
    "the powerhouse of the cell.\" Leave back empty.",
    "- mcq: front = a question followed by 4 options on their own lines, labeled (A) (B) (C) (D). back = the correct "
    "letter + option + a short reason, e.g. \"(B) Mitochondria -- it produces ATP via cellular respiration.\"",
    "- If a card needs source code or a command, wrap it as <pre><code class=\"language-XXX\">...</code></pre> (XXX = "
    "the language) with < > & escaped as &lt; &gt; &amp;.",
    "",
    "Output EXACTLY this format, one block per card, separated by a blank line -- no other text before, between, or "
    "after:",
    "TYPE: basic",
    "Q: [question]",
    "A: [answer]",
    "",
    "TYPE: cloze",
    "Q: [sentence with {{term}}]",
    "",
    "TYPE: mcq",
    "Q: [question]",
    "(A) [option]",
    "(B) [option]",
    "(C) [option]",
    "(D) [option]",
    "A: [(letter) option -- reason]",
};

bool is_fence_line(std::string_view line) {
  // A blank line gives npos, which must be tested first because substr would throw on it. An
  // opening fence with a language name after the backticks counts as a fence line too.
  const auto start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).starts_with("```");
}

std::string without_fence_lines(std::string_view reply) {
  std::string kept;
  bool first = true;
  for (const auto& line : app::split_text(reply, '\n')) {
    if (is_fence_line(line)) continue;
    // A flag rather than kept.empty(): when the first kept line is blank, kept is still empty, yet
    // the next line needs its line break.
    if (!first) kept += '\n';
    kept += line;
    first = false;
  }
  return kept;
}

}  // namespace

std::string topic_prompt(std::string_view topic) {
  std::string prompt(kPromptOpening);
  prompt += topic;
  prompt += "\n\n";
  bool first = true;
  for (const auto line : kPromptRules) {
    if (!first) prompt += '\n';
    prompt += line;
    first = false;
  }
  return prompt;
}

std::vector<app::TopicCard> cards_from_topic_reply(std::string_view reply) {
  const std::string text = without_fence_lines(reply);
  auto cards = app::parse_topic_cards(text);
  // Typed blocks win outright; the pair parser runs only when not one was found, so the two
  // results are never mixed. If it finds nothing either, the caller gets an empty list.
  if (!cards.empty()) return cards;
  for (auto& pair : app::parse_qa_pairs(text)) {
    cards.push_back({"basic", std::move(pair.question), std::move(pair.answer)});
  }
  return cards;
}

}  // namespace travik::generate
