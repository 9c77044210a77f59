// The value types of the on-device model layer, shared by every caller:
// messages in, an answer out, whether the on-device model can answer, which
// route produced an answer, and the layer's own failures.
#pragma once

#include <QString>
#include <vector>

namespace travik::app {

struct LlmMessage {
  QString role;  // "system", "user" or "assistant"; other roles carry no header
  QString content;
};

struct LlmResponse {
  QString content;
  QString model;  // who answered
  bool operator==(const LlmResponse&) const = default;
};

struct OnDeviceUnavailableReason {
  enum class Kind { deviceNotEligible, appleIntelligenceNotEnabled, modelNotReady, systemNotReady, osTooOld, other };
  Kind kind = Kind::other;
  QString text;  // only for `other`: the description of a reason not otherwise named

  static OnDeviceUnavailableReason of(Kind kind) { return {kind, {}}; }
  static OnDeviceUnavailableReason other(QString text) { return {Kind::other, std::move(text)}; }
  bool operator==(const OnDeviceUnavailableReason&) const = default;
};

struct OnDeviceAvailability {
  bool available = false;
  OnDeviceUnavailableReason reason;  // meaningful only when not available

  static OnDeviceAvailability yes() { return {true, {}}; }
  static OnDeviceAvailability unavailable(OnDeviceUnavailableReason reason) { return {false, std::move(reason)}; }
  bool operator==(const OnDeviceAvailability& other) const {
    return available == other.available && (available || reason == other.reason);
  }
};

// "available", or "unavailable(<reason>)" with `other`'s text in quotes.
QString availability_text(const OnDeviceAvailability& availability);

enum class AIProviderKind { onDevice, privateCloudCompute, cloudGateway };

// A failure of the layer: a domain "Travik.<Area>", a negative code and the
// text a learner may see.
struct AiLayerError {
  QString domain;
  int code = 0;
  QString description;
  bool operator==(const AiLayerError&) const = default;
};

// The text a prompt holds for `messages`, one block per message in order
// joined by a blank line: "[Instructions]\n", "[User]\n" or "[Assistant]\n"
// before the content of a system, user or assistant message, nothing before
// any other role's.
QString assemble_prompt(const std::vector<LlmMessage>& messages);

}  // namespace travik::app
