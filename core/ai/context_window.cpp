/*
 * Maps a model name to its context window and provider family through a chain of prefix and
 * substring tests. The name is lower-cased first, so the patterns must be written in lower case. A
 * name that matches nothing gets a 32000 window and the family Other.
 */
#include "core/ai/context_window.h"

#include <string>

#include "core/ai/text_util.h"

namespace travik::ai {

const char* provider_name(ModelFamily family) {
  switch (family) {
    case ModelFamily::OpenAi: return "openai";
    case ModelFamily::Anthropic: return "anthropic";
    case ModelFamily::Gemini: return "gemini";
    case ModelFamily::Other: return "";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

WindowInfo lookup(std::string_view model) {
  const std::string name = unicode_lower(model);
  const auto starts = [&](std::string_view prefix) { return name.starts_with(prefix); };
  const auto contains = [&](std::string_view part) { return name.find(part) != std::string::npos; };
  // The order of the rules matters: the first match decides.
  if (starts("gpt-4o")) return {128000, ModelFamily::OpenAi};
  // Must stay above the "gpt-5" rule, which would otherwise match first and give "gpt-5.4" names
  // 256000 instead of 1000000.
  if (starts("gpt-5.4")) return {1000000, ModelFamily::OpenAi};
  if (starts("gpt-5")) return {256000, ModelFamily::OpenAi};
  if (starts("claude-")) return {200000, ModelFamily::Anthropic};
  if (starts("gemini-2.5-flash") || starts("gemini-flash-2.5")) return {1000000, ModelFamily::Gemini};
  if (starts("gemini-2.5-pro") || starts("gemini-pro-2.5")) return {2000000, ModelFamily::Gemini};
  if (starts("gemini-2.0-flash-lite")) return {1000000, ModelFamily::Gemini};
  if (starts("gemini-1.5-flash")) return {1048576, ModelFamily::Gemini};
  // These narrower prefixes come before the plain "llama" rule, whose window is only 8192.
  if (starts("llama3.1") || starts("llama3.2")) return {128000, ModelFamily::Other};
  if (starts("llama")) return {8192, ModelFamily::Other};
  // A substring test also matches names with something in front, such as a vendor path. It stands
  // before the "qwen" prefix rule, which would answer 32000.
  if (contains("qwen3-vl")) return {256000, ModelFamily::Other};
  if (contains("glm-5")) return {1048576, ModelFamily::Other};
  if (starts("mistral") || starts("qwen")) return {32000, ModelFamily::Other};
  if (contains("gemma-4") || contains("gemma-3")) return {128000, ModelFamily::Gemini};
  if (contains("llama-3.3") || contains("llama-4")) return {128000, ModelFamily::Other};
  if (contains("deepseek")) return {128000, ModelFamily::Other};
  return {32000, ModelFamily::Other};
}

}  // namespace travik::ai
