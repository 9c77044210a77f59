// The context window and provider family of a model, by its name.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace travik::ai {

enum class ModelFamily { OpenAi, Anthropic, Gemini, Other };

// "openai", "anthropic", "gemini"; empty for Other.
const char* provider_name(ModelFamily family);

struct WindowInfo {
  std::uint64_t window = 0;
  ModelFamily family = ModelFamily::Other;
  bool operator==(const WindowInfo&) const = default;
};

WindowInfo lookup(std::string_view model);

}  // namespace travik::ai
