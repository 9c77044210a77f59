// The local model server the AI settings name: provider "ollama" at the
// stored "ai_base_url" with the stored "ai_model", as the local model server
// settings write them. A stored value counts even when empty; an absent one
// takes the default, Ollama on this machine with "llama3". The application
// keeps no sign-in session yet, so this is the route of every AI request.
#pragma once

#include <QString>
#include <optional>

#include "core/facade/ai_provider_types.h"

namespace travik::app {

inline constexpr char kDefaultLocalAiBaseUrl[] = "http://127.0.0.1:11434";
inline constexpr char kDefaultLocalAiModel[] = "llama3";

facade::FfiAiProviderConfig local_ai_route(const std::optional<QString>& base_url,
                                           const std::optional<QString>& model);

// The same read from the application's settings file (app/ui/settings_file.h)
// at each call, never cached; callable on any thread.
facade::FfiAiProviderConfig current_local_ai_route();

}  // namespace travik::app
