/*
 * Maps each effort level to its stored text, display texts, symbol name and core value, and keeps
 * the choice in an INI settings file. Writing goes through effort_raw, and reading searches for
 * the level whose effort_raw matches, so both directions share one set of texts. Changing one of
 * those texts makes choices stored earlier read as balanced.
 */
#include "app/shell/ai/ai_effort.h"

#include <QSettings>

namespace travik::app {

QString effort_raw(AIEffort effort) {
  switch (effort) {
    case AIEffort::fast: return "fast";
    case AIEffort::thinking: return "thinking";
    // Balanced leaves the switch for the return below it, as in the other mappings here, so a
    // value outside the enumerators also ends up balanced.
    case AIEffort::balanced: break;
  }
  return "balanced";
}

QString effort_title(AIEffort effort) {
  switch (effort) {
    case AIEffort::fast: return "Fast";
    case AIEffort::thinking: return "Thinking";
    case AIEffort::balanced: break;
  }
  return "Balanced";
}

QString effort_description(AIEffort effort) {
  switch (effort) {
    case AIEffort::fast: return "Quickest replies";
    case AIEffort::thinking: return "Deepest reasoning";
    case AIEffort::balanced: break;
  }
  return "Speed and depth";
}

QString effort_symbol(AIEffort effort) {
  switch (effort) {
    case AIEffort::fast: return "bolt.fill";
    case AIEffort::thinking: return "brain.fill";
    case AIEffort::balanced: break;
  }
  return "dial.medium.fill";
}

std::optional<AIEffort> effort_from_raw(const QString& raw) {
  // Only levels listed in kAllEfforts can be found; the comparison is case-sensitive, so "Fast"
  // matches nothing.
  for (AIEffort effort : kAllEfforts) {
    if (effort_raw(effort) == raw) return effort;
  }
  return std::nullopt;
}

AIEffort effort_or_balanced(const QString& raw) { return effort_from_raw(raw).value_or(AIEffort::balanced); }

facade::FfiAiEffort to_ffi_effort(AIEffort effort) {
  switch (effort) {
    case AIEffort::fast: return facade::FfiAiEffort::Fast;
    case AIEffort::thinking: return facade::FfiAiEffort::Thinking;
    case AIEffort::balanced: break;
  }
  return facade::FfiAiEffort::Balanced;
}

AIEffort stored_effort(const QString& settings_file) {
  const QSettings settings(settings_file, QSettings::IniFormat);
  return effort_or_balanced(settings.value(kEffortKey).toString());
}

void store_effort(const QString& settings_file, AIEffort effort) {
  QSettings settings(settings_file, QSettings::IniFormat);
  // The local QSettings writes its pending change when it is destroyed at the end of this
  // function.
  settings.setValue(kEffortKey, effort_raw(effort));
}

}  // namespace travik::app
