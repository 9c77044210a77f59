/*
 * Builds the script text sent to the card page and checks the loosely typed numbers it reports
 * back.
 */
#include "app/card_view/logic/card_script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <cmath>

namespace travik::card_view {

QString card_script_call(const QString& function, std::initializer_list<QJsonValue> arguments) {
  // One JSON array holds the arguments; spreading it keeps each a literal.
  const QByteArray json = QJsonDocument(QJsonArray(arguments)).toJson(QJsonDocument::Compact);
  // Both placeholders are filled by one arg call, so a "%1" inside the card's HTML stays as it is;
  // chained calls would replace it.
  return QStringLiteral(
             "(function () { try { %1.apply(null, %2); return ''; } "
             "catch (e) { return String((e && e.message) || e); } })()")
      .arg(function, QString::fromUtf8(json));
}

std::optional<double> reported_height(const QVariant& body) {
  switch (body.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return body.toDouble();
    default: return std::nullopt;
  }
}

std::optional<qint64> reported_generation(const QVariant& body) {
  const auto number = reported_height(body);
  // NaN fails the floor comparison and infinity the bound. Below 9.0e15 a double holds whole
  // numbers exactly, so 3 passes and 3.5 does not.
  if (!number || *number != std::floor(*number) || std::abs(*number) > 9.0e15) return std::nullopt;
  return static_cast<qint64>(*number);
}

}  // namespace travik::card_view
