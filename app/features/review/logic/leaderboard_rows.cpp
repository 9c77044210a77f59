/*
 * Turns the backend's JSON array into display rows by passing each element through decode_row and
 * counting those it refuses. Text that does not parse yields a null document, which fails the same
 * array check as a reply of another shape.
 */
#include "leaderboard_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>

#include "review/logic/json_whole_number.h"

namespace travik::review {
namespace {

std::optional<LifeDrainLeaderboardRow> decode_row(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject row = value.toObject();
  const QString id = row.value("user_id").toString();
  const QUuid uuid(id);
  const QString handle = row.value("handle").toString();
  const auto score = whole_number(row.value("best_score"));
  const auto survived = whole_number(row.value("cards_survived"));
  const auto combo = whole_number(row.value("max_combo"));
  if (uuid.isNull() || handle.trimmed().isEmpty() || !score || !survived || !combo) return std::nullopt;
  // The id is written back from the parsed UUID, so braces or upper case in the reply do not reach
  // the row.
  return LifeDrainLeaderboardRow{uuid.toString(QUuid::WithoutBraces), handle.left(kMaxHandleLength), *score, *survived,
                                 *combo};
}

}  // namespace

std::optional<LeaderboardReply> decode_leaderboard_reply(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isArray()) return std::nullopt;
  LeaderboardReply reply;
  for (const QJsonValue& value : document.array()) {
    // Elements after the last kept row are not looked at, so skipped counts only refusals before
    // that point.
    if (reply.rows.size() == kMaxLeaderboardRows) break;
    if (auto row = decode_row(value)) {
      reply.rows.push_back(std::move(*row));
    } else {
      ++reply.skipped;
    }
  }
  return reply;
}

}  // namespace travik::review
