/*
 * Translates between the backend's texts and the typed values of the social records, and words the
 * failures a user sees. Nudge kinds, ids and times are each read by a parser that answers none for
 * a text it cannot take, leaving the caller to drop the row or substitute a value. The error texts
 * depend on the kind alone, except where a date or a handle is there to be named.
 */
#include "social_records.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace travik::features::social {

namespace {

struct KindText {
  NudgeKind kind;
  const char* text;
};
// Serves both directions, so a kind added here can be read and written alike. A kind missing here
// is written as an empty text, and make_nudge refuses a nudge that carries its text.
constexpr KindText kNudgeKinds[] = {
    {NudgeKind::tap, "tap"}, {NudgeKind::wave, "wave"}, {NudgeKind::cheer, "cheer"}, {NudgeKind::bookmark, "bookmark"}};

}  // namespace

std::optional<NudgeKind> nudge_kind_from_text(const QString& text) {
  for (const auto& entry : kNudgeKinds) {
    if (text == QLatin1String(entry.text)) return entry.kind;
  }
  return std::nullopt;
}

QString nudge_kind_text(NudgeKind kind) {
  for (const auto& entry : kNudgeKinds) {
    if (entry.kind == kind) return QString::fromLatin1(entry.text);
  }
  return {};
}

QString FriendGraphError::text() const {
  switch (kind) {
    case FriendGraphErrorKind::handle_change_rate_limited:
      // The mapping from backend failures sets no date, so its errors get the general sentence
      // below. With a date, the pattern fixes the order of day, month and year, and the locale
      // supplies the month's name.
      if (next_available_at)
        return "You can change your handle again on " + QLocale().toString(*next_available_at, "d MMM yyyy") + ".";
      return "You can only change your handle once every 30 days.";
    case FriendGraphErrorKind::not_authenticated: return "Sign in to see your friends.";
    case FriendGraphErrorKind::coppa_restricted: return "Friends aren't available on this account.";
    case FriendGraphErrorKind::handle_taken: return "That handle is already taken. Pick a different one.";
    case FriendGraphErrorKind::invalid_handle_format:
      return QString::fromUtf8("Handles use 3\u201324 letters, numbers, or underscores.");
    case FriendGraphErrorKind::request_not_found: return "That friend request isn't available anymore.";
    case FriendGraphErrorKind::cannot_block_self: return "You can't block yourself.";
    case FriendGraphErrorKind::already_requested: return "You've already sent this person a request.";
    case FriendGraphErrorKind::blocked_relationship: return "You can't add this person right now.";
    case FriendGraphErrorKind::rate_limited: return "You're doing that too fast. Take a breather and try again.";
    case FriendGraphErrorKind::realtime_subscription_failed:
      return "Couldn't connect to live updates. Pull to refresh to see changes.";
    case FriendGraphErrorKind::network_failed: return "Couldn't reach Travik. Try again in a moment.";
  }
  return {};
}

QString NudgeError::text() const {
  switch (kind) {
    case NudgeErrorKind::already_sent_today:
      return handle ? "You already nudged @" + *handle + " today." : "You already nudged this friend today.";
    case NudgeErrorKind::not_authenticated: return "Sign in to nudge your friends.";
    case NudgeErrorKind::coppa_restricted: return "Friends aren't available on this account.";
    case NudgeErrorKind::not_friends: return "Become friends first to send a nudge.";
    case NudgeErrorKind::offline:
      return QString::fromUtf8("Showing your last sync \u2014 nudges send when you're back online.");
    // The empty text tells the caller that it has to find its own words for this failure.
    case NudgeErrorKind::backend_failure: return {};
  }
  return {};
}

QString id_text(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

std::optional<QUuid> parse_uuid(const QString& text) {
  // The shape is checked first because the QUuid constructor does not report a failure; it only
  // returns the null id. The expression is static, so it is compiled once.
  static const QRegularExpression shape(
      "^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$");
  if (!shape.match(text).hasMatch()) return std::nullopt;
  const QUuid id(text);
  // A null id can be a failed parse or the real all-zero UUID. Only the latter has 32 zeros in its
  // text, so it passes and any other null result is refused.
  if (id.isNull() && text.count('0') < 32) return std::nullopt;
  return id;
}

std::optional<QDateTime> parse_backend_time(const QString& text) {
  QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  if (!moment.isValid()) return std::nullopt;
  // Times with different offsets become comparable: "2025-03-04T06:06:07+01:00" is kept as
  // 05:06:07 UTC.
  return moment.toUTC();
}

// Counts the boundaries after the start of the text. An "e" with a combining accent followed by
// "a" has boundaries at 2 and 3, which makes two characters out of three code units. The finder
// answers -1 at the end, and an empty text counts 0.
int grapheme_count(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString backend_time_text(const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace travik::features::social
