// How much reasoning an AI request may spend, as the tutor tab's effort
// picker chooses it. Stored as its raw text under "travik.trbrain.effort" in
// the settings file; the chat and card generation read it at each request,
// so the latest choice counts for the next one. Nothing stored, or a text
// that is none of the three, reads as balanced.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/facade/chat_types.h"

namespace travik::app {

enum class AIEffort { fast, balanced, thinking };

inline constexpr char kEffortKey[] = "travik.trbrain.effort";
inline constexpr std::array<AIEffort, 3> kAllEfforts{AIEffort::fast, AIEffort::balanced, AIEffort::thinking};

QString effort_raw(AIEffort effort);
QString effort_title(AIEffort effort);
QString effort_description(AIEffort effort);
QString effort_symbol(AIEffort effort);
// Exact match of a raw text; anything else is nothing.
std::optional<AIEffort> effort_from_raw(const QString& raw);
// The raw text, or balanced for anything else.
AIEffort effort_or_balanced(const QString& raw);
facade::FfiAiEffort to_ffi_effort(AIEffort effort);

// The stored choice, read from the settings file (AppServices::settings_file())
// at each call.
AIEffort stored_effort(const QString& settings_file);
void store_effort(const QString& settings_file, AIEffort effort);

}  // namespace travik::app
