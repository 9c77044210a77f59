/*
 * Maps a provider name to a newly built provider with its own HttpClient made from the given
 * options.
 */
#include "core/ai/provider.h"

#include "core/ai/anthropic.h"
#include "core/ai/gemini.h"
#include "core/ai/ollama.h"
#include "core/ai/openai.h"

namespace travik::ai {

Result<std::unique_ptr<LlmProvider>> create_provider(std::string_view name) {
  return create_provider(name, HttpClientOptions{});  // the deadlines and the reply limits
}

Result<std::unique_ptr<LlmProvider>> create_provider(std::string_view name, const HttpClientOptions& options) {
  // The comparison is exact and case-sensitive, so "OpenAI" or an empty name falls through to the
  // error at the end, which quotes the name as it was given.
  if (name == "openai") return std::make_unique<OpenAiProvider>(HttpClient(options));
  if (name == "anthropic") return std::make_unique<AnthropicProvider>(HttpClient(options));
  if (name == "gemini") return std::make_unique<GeminiProvider>(HttpClient(options));
  if (name == "ollama") return std::make_unique<OllamaProvider>(HttpClient(options));
  return fail(TravikError::ai_provider("Unknown or unavailable AI provider: \"" + std::string(name) + "\""));
}

}  // namespace travik::ai
