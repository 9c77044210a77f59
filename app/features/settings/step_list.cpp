/*
 * Converts step lists between typed text and the stored bracketed form. Typed text is checked
 * strictly and rewritten in one spelling, while display only tidies brackets, commas and spaces
 * and does not check the numbers.
 */
#include "app/features/settings/step_list.h"

#include <QStringList>

namespace travik::features::settings {

namespace {

constexpr qsizetype kLongestTypedList = 512;

QString without_brackets(const QString& text) {
  QString inner = text.trimmed();
  if (inner.startsWith(u'[') && inner.endsWith(u']')) inner = inner.mid(1, inner.size() - 2);
  return inner;
}

}  // namespace

std::optional<QString> step_list_to_stored(const QString& typed) {
  if (typed.size() > kLongestTypedList) return std::nullopt;
  const QString inner = without_brackets(typed);
  if (inner.trimmed().isEmpty()) return std::nullopt;
  QStringList minutes;
  // split keeps empty parts here, so "1,,10" and "1, 10," are refused below.
  for (const QString& part : inner.split(u',')) {
    const QString digits = part.trimmed();
    // Six digits are enough for the largest step, 525600, and keep toInt from overflowing.
    if (digits.isEmpty() || digits.size() > 6) return std::nullopt;
    for (QChar c : digits) {
      if (c < u'0' || c > u'9') return std::nullopt;
    }
    const int value = digits.toInt();
    if (value < 1 || value > kLongestStepMinutes) return std::nullopt;
    // Writing the number back drops leading zeros, which JSON does not allow: "007" is stored as
    // 7.
    minutes << QString::number(value);
  }
  return "[" + minutes.join(", ") + "]";
}

QString step_list_for_display(const QString& stored) {
  const QString trimmed = stored.trimmed();
  if (!(trimmed.startsWith(u'[') && trimmed.endsWith(u']'))) return stored;
  QStringList parts;
  for (const QString& part : without_brackets(trimmed).split(u',', Qt::SkipEmptyParts)) parts << part.trimmed();
  return parts.join(", ");
}

}  // namespace travik::features::settings
