// The knowledge index's model side: card fingerprints, formula detection,
// the labelling prompt, its reply parser and the classing of gateway errors.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/store/types/error.h"

namespace travik::ai {

// "recall", "definition", "calculation", "scenario", "cloze", "other".
extern const std::vector<std::string> kQuestionTypes;

struct KbLabel {
  std::string topic;
  std::string question_type;
  bool operator==(const KbLabel&) const = default;
};

struct KbCard {
  std::string id;
  std::string front;
};

struct KbPrompt {
  std::string system;
  std::string user;
};

std::string content_hash(std::string_view front, std::string_view back);
bool detect_formula(std::string_view front, std::string_view back);
KbPrompt kb_index_prompt(std::string_view deck_path, std::span<const std::string> existing_topics,
                         std::span<const KbCard> cards);
std::map<std::string, KbLabel> parse_kb_index_response(std::string_view reply);
// "transient" or nothing.
std::optional<std::string> classify_gateway_error(const TravikError& error);

}  // namespace travik::ai
