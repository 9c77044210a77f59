/*
 * Reads flashcards out of a model's loosely formatted reply in two forms. For typed cards the
 * lines are grouped into blocks, and each block is cut into front and back at the indexes of its
 * question and answer lines. The pair reader walks the lines itself, without blocks. Both drop
 * incomplete entries silently and return an empty list when nothing fits.
 */
#include "app/shell/websources/logic/topic_cards.h"

#include <algorithm>
#include <optional>

#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

std::vector<std::string> reply_lines(std::string_view reply) {
  auto lines = split_text(reply, '\n');
  for (auto& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

using Block = std::vector<std::string>;

// A block ends at a blank line or just before a "type:" line, so cards written without a gap still
// come apart. A blank line inside an answer ends the card too; what follows becomes a block of its
// own, skipped later if it has no type line.
std::vector<Block> blocks_of(std::string_view reply) {
  std::vector<Block> blocks;
  Block current;
  const auto close = [&] {
    if (!current.empty()) blocks.push_back(std::move(current));
    current.clear();
  };
  for (const auto& raw : reply_lines(reply)) {
    const std::string line = trim_text(raw);
    if (line.empty()) {
      close();
      continue;
    }
    if (starts_with_ignoring_case(line, "type:")) close();
    current.push_back(line);
  }
  // The last block has no blank line after it to close it.
  close();
  return blocks;
}

std::optional<std::size_t> first_line(const Block& block, std::string_view prefix, std::size_t from = 0) {
  for (std::size_t i = from; i < block.size(); ++i) {
    if (starts_with_ignoring_case(block[i], prefix)) return i;
  }
  return std::nullopt;
}

// Lines [from, to) with the prefix of the first one dropped, joined.
std::string joined_side(const Block& block, std::size_t from, std::size_t to) {
  // Both prefixes, "q:" and "a:", are two characters long, so `from` must be the index of a line
  // beginning with one of them.
  std::string side = trim_text(std::string_view(block[from]).substr(2));
  for (std::size_t i = from + 1; i < to; ++i) side += "\n" + block[i];
  return trim_text(side);
}

}  // namespace

std::vector<TopicCard> parse_topic_cards(std::string_view reply) {
  std::vector<TopicCard> cards;
  for (const auto& block : blocks_of(reply)) {
    const auto type_line = first_line(block, "type:");
    if (!type_line) continue;
    std::string type = lower_ascii(trim_text(std::string_view(block[*type_line]).substr(5)));
    if (type != "basic" && type != "cloze" && type != "mcq") type = "basic";
    const auto question = first_line(block, "q:");
    if (!question) continue;
    // Only an answer after the question belongs to this card.
    const auto answer = first_line(block, "a:", *question + 1);
    const std::string front = joined_side(block, *question, answer.value_or(block.size()));
    const std::string back = answer ? joined_side(block, *answer, block.size()) : std::string();
    // A cloze front carries its own answers, so only the other types depend on a back.
    const bool complete = type == "cloze" ? front.find("{{") != std::string::npos : !back.empty();
    if (front.empty() || !complete) continue;
    cards.push_back({type, front, back});
  }
  return cards;
}

std::vector<QuestionAnswer> parse_qa_pairs(std::string_view reply) {
  std::vector<QuestionAnswer> pairs;
  const auto lines = reply_lines(reply);
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string line = trim_text(lines[i]);
    if (!starts_with_ignoring_case(line, "q:")) {
      ++i;
      continue;
    }
    const std::string question = trim_text(std::string_view(line).substr(2));
    if (i + 1 >= lines.size()) break;
    const std::string next = trim_text(lines[i + 1]);
    if (!starts_with_ignoring_case(next, "a:")) {
      // Steps over the question only, as the next line may be a question itself: "Q: a", "Q: b",
      // "A: c" gives the pair b and c.
      ++i;
      continue;
    }
    const std::string answer = trim_text(std::string_view(next).substr(2));
    if (!question.empty() && !answer.empty()) pairs.push_back({question, answer});
    i += 2;
  }
  return pairs;
}

}  // namespace travik::app
