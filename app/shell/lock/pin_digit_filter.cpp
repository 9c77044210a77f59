/*
 * Walks the text by code point, not by QChar, so a digit stored as a surrogate pair is read as one
 * character.
 */
#include "app/shell/lock/pin_digit_filter.h"

namespace travik::app {

QString filter_pin_digits(const QString& text, int count) {
  QString digits;
  for (char32_t code : text.toUcs4()) {
    if (digits.size() >= count) break;
    if (QChar::category(code) != QChar::Number_DecimalDigit) continue;
    const int value = QChar::digitValue(code);
    if (value >= 0 && value <= 9) digits.append(QChar(u'0' + value));
  }
  return digits;
}

}  // namespace travik::app
