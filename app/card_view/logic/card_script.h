#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

namespace travik::card_view {

// The text of a call of one of the card page's functions. Every argument is
// passed as a JSON literal, never spliced in as text, and the call is
// wrapped so that the script's result is "" on success or the error's
// message (the view's script runner reports no error text of its own).
QString card_script_call(const QString& function, std::initializer_list<QJsonValue> arguments);

// The content height a "heightChanged" report carries: a number, else none.
std::optional<double> reported_height(const QVariant& body);

// The push generation a "painted" report carries: a whole number, else none.
std::optional<qint64> reported_generation(const QVariant& body);

}  // namespace travik::card_view
