/*
 * Maps age brackets to stored text and screen labels, and passes the settings entry through the
 * same parser for the age checks, so a missing or unrecognised entry reaches them as no bracket.
 */
#include "app/shell/account/age_bracket.h"

#include <QSettings>

namespace travik::app {

// Compares against age_bracket_raw's own output, so writing and reading use one spelling. A new
// bracket must join this list too, or its stored text reads back as nullopt.
std::optional<AgeBracket> age_bracket_from_raw(const QString& raw) {
  for (AgeBracket bracket : {AgeBracket::under13, AgeBracket::teen, AgeBracket::adult}) {
    if (raw == age_bracket_raw(bracket)) return bracket;
  }
  return std::nullopt;
}

QString age_bracket_raw(AgeBracket bracket) {
  switch (bracket) {
    case AgeBracket::under13: return QStringLiteral("under13");
    case AgeBracket::teen: return QStringLiteral("teen");
    case AgeBracket::adult: return QStringLiteral("adult");
  }
  return {};
}

QString age_bracket_label(AgeBracket bracket) {
  switch (bracket) {
    case AgeBracket::under13: return QStringLiteral("Under 13");
    case AgeBracket::teen: return QStringLiteral("13\u201317");
    case AgeBracket::adult: return QStringLiteral("18 or older");
  }
  return {};
}

bool counts_as_minor(AgeBracket bracket) { return bracket != AgeBracket::adult; }

std::optional<AgeBracket> stored_age_bracket(const QString& settings_file) {
  const QSettings settings(settings_file, QSettings::IniFormat);
  const QVariant value = settings.value(kAgeBracketKey);
  if (!value.isValid()) return std::nullopt;
  return age_bracket_from_raw(value.toString());
}

// No stored answer gives false, the same result as adult.
bool is_minor(const QString& settings_file) {
  const auto bracket = stored_age_bracket(settings_file);
  return bracket && counts_as_minor(*bracket);
}

// An empty optional never equals a bracket, so no answer gives false.
bool is_under13(const QString& settings_file) { return stored_age_bracket(settings_file) == AgeBracket::under13; }

}  // namespace travik::app
