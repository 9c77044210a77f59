// The AI provider the card editor's auto-detect asks: the local model server
// the user set up (settings "ai_base_url" and "ai_model", as written by the
// AI settings), else Ollama on this machine with "llama3". The application
// keeps no sign-in session yet, so the hosted gateway is not offered here.
// Read afresh for every call, on any thread.
#pragma once

#include <QString>
#include <optional>

#include "core/facade/ai_provider_types.h"

namespace travik::features::card_editor {

inline constexpr char kDefaultLocalAiBaseUrl[] = "http://127.0.0.1:11434";
inline constexpr char kDefaultLocalAiModel[] = "llama3";

// A stored value is used even when empty; an absent one takes the default.
facade::FfiAiProviderConfig local_ai_provider_config(const std::optional<QString>& base_url,
                                                     const std::optional<QString>& model);
// The same over the application's settings.
facade::FfiAiProviderConfig current_ai_provider_config();

}  // namespace travik::features::card_editor
