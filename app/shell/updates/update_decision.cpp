/*
 * Decides from the backend's JSON rows whether a newer build exists, and holds the number and
 * notes parsing this needs. An answer of the wrong shape becomes Unreadable, while a well-formed
 * one becomes UpToDate or an UpdateInfo ready for display. Build numbers travel as strings and are
 * compared as 64-bit integers.
 */
#include "app/shell/updates/update_decision.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <charconv>

namespace travik::app {

std::optional<int64_t> parse_build_number(const QString& text) {
  QByteArray bytes = text.toLatin1();
  if (text.isEmpty() || bytes.size() != text.size()) return std::nullopt;
  const char* begin = bytes.constData();
  const char* end = begin + bytes.size();
  if (*begin == '+') ++begin;  // from_chars takes "-" but not "+"
  if (begin == end || (*begin == '-' && begin + 1 == end)) return std::nullopt;
  int64_t value = 0;
  auto [ptr, error] = std::from_chars(begin, end, value);
  // Overflow sets the error code, while trailing text such as the "a" in "12a" leaves ptr short of
  // end; both refuse the number.
  if (error != std::errc() || ptr != end) return std::nullopt;
  if (begin != bytes.constData() && *begin == '-') return std::nullopt;  // "+-5"
  return value;
}

QString release_notes_text(const QString& html) {
  static const QRegularExpression tags("<[^>]+>");
  QString text = html;
  // Tags go before the entity is decoded, and decoding is a single pass: "&amp;lt;" ends as
  // "&lt;", not as an angle bracket.
  text.remove(tags);
  text.replace("&amp;", "&");
  return text.trimmed();
}

UpdateOutcome decide_update(int64_t running_build, const QByteArray& rows_json) {
  QJsonParseError error;
  QJsonDocument document = QJsonDocument::fromJson(rows_json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return update_outcome::Unreadable{};
  QJsonArray rows = document.array();
  // An empty list is a valid answer meaning that no release is published, so it is not Unreadable.
  // Only the first row is looked at below.
  if (rows.isEmpty()) return update_outcome::UpToDate{};
  if (!rows.first().isObject()) return update_outcome::Unreadable{};
  QJsonObject row = rows.first().toObject();
  QJsonValue build = row.value("build");
  QJsonValue short_version = row.value("short_version");
  QJsonValue notes = row.value("release_notes_html");
  QJsonValue forced = row.value("is_minimum_required");
  if (!build.isString() || !short_version.isString()) return update_outcome::Unreadable{};
  if (!(notes.isUndefined() || notes.isNull() || notes.isString())) return update_outcome::Unreadable{};
  if (!(forced.isUndefined() || forced.isNull() || forced.isBool())) return update_outcome::Unreadable{};

  std::optional<int64_t> latest = parse_build_number(build.toString());
  // With build 120 running, "121" is an update and "120" is not. A build string that isn't a
  // number also counts as nothing newer.
  if (!latest || *latest <= running_build) return update_outcome::UpToDate{};
  return UpdateInfo{short_version.toString(), release_notes_text(notes.toString()), forced.toBool(false)};
}

}  // namespace travik::app
