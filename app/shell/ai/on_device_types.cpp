/*
 * Turns the on-device layer's values into text: an availability into one line for messages, and a
 * conversation into one prompt. Both work on their arguments alone and keep no state.
 */
#include "app/shell/ai/on_device_types.h"

#include <QStringList>

namespace travik::app {
namespace {

QString reason_text(const OnDeviceUnavailableReason& reason) {
  using Kind = OnDeviceUnavailableReason::Kind;
  switch (reason.kind) {
    case Kind::deviceNotEligible: return "deviceNotEligible";
    case Kind::appleIntelligenceNotEnabled: return "appleIntelligenceNotEnabled";
    case Kind::modelNotReady: return "modelNotReady";
    case Kind::systemNotReady: return "systemNotReady";
    case Kind::osTooOld: return "osTooOld";
    case Kind::other: break;
  }
  // The text goes between the quotes unescaped, as in other("No models installed").
  return "other(\"" + reason.text + "\")";
}

QString header_for(const QString& role) {
  if (role == "system") return "[Instructions]\n";
  if (role == "user") return "[User]\n";
  if (role == "assistant") return "[Assistant]\n";
  // Roles match exactly, so "User" also gets no header, yet its content stays in the prompt.
  return {};
}

}  // namespace

QString availability_text(const OnDeviceAvailability& availability) {
  if (availability.available) return "available";
  return "unavailable(" + reason_text(availability.reason) + ")";
}

QString assemble_prompt(const std::vector<LlmMessage>& messages) {
  QStringList blocks;
  blocks.reserve(static_cast<qsizetype>(messages.size()));
  // A system message "Be brief" and a user message "Hi" become "[Instructions]\nBe
  // brief\n\n[User]\nHi"; no messages give an empty prompt.
  for (const LlmMessage& message : messages) blocks.append(header_for(message.role) + message.content);
  return blocks.join("\n\n");
}

}  // namespace travik::app
