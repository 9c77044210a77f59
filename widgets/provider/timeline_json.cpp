/*
 * Writes a timeline as indented JSON, one object per entry, between the request's kind and deck
 * and the time to reload. It uses ordered_json throughout, so keys appear in the order they are
 * assigned and moving an assignment changes the output.
 */
#include "timeline_json.h"

#include <nlohmann/json.hpp>

namespace travik::widgets {
namespace {

// Qt::ISODate drops the milliseconds, and a local time is written without an offset.
std::string iso(const QDateTime& date) { return date.toString(Qt::ISODate).toStdString(); }

nlohmann::ordered_json entry_json(const TravikEntry& e) {
  nlohmann::ordered_json json;
  json["date"] = iso(e.date);
  json["streak"] = e.streak;
  json["gems"] = e.gems;
  json["cardsDue"] = e.cards_due;
  json["mood"] = e.mood.toStdString();
  json["moodIconName"] = e.mood_icon_name.toStdString();
  json["motivationalMessage"] = e.motivational_message.toStdString();
  // A missing review date is written as an explicit null, so the key is present in each entry.
  json["lastReviewDate"] =
      e.last_review_date ? nlohmann::ordered_json(e.last_review_date->toStdString()) : nlohmann::ordered_json(nullptr);
  json["updatedAt"] = e.updated_at.toStdString();
  return json;
}

}  // namespace

QByteArray timeline_json(const QString& kind, const QString& deck_id, const WidgetTimeline& timeline) {
  nlohmann::ordered_json json;
  json["kind"] = kind.toStdString();
  json["deck"] = deck_id.toStdString();
  // Set up as an array first, so a timeline without entries prints [] and not a missing key.
  json["entries"] = nlohmann::ordered_json::array();
  for (const auto& entry : timeline.entries) json["entries"].push_back(entry_json(entry));
  json["reloadAfter"] = iso(timeline.reload_after);
  // The replace handler substitutes invalid UTF-8, where the default handler would throw.
  return QByteArray::fromStdString(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace travik::widgets
