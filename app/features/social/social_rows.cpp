/*
 * Turns the backend's JSON answers into social records in two stages. The decode functions share
 * decode_rows, which checks every row and gives up the whole answer at the first bad one. The
 * functions after them join the decoded rows by user id into friends, requests and nudges, and
 * there a bad id costs only its own row or record. Search results and friend counts parse their
 * ids already in the first stage, so for them a bad id fails the answer. Id texts are compared in
 * lower case or as QUuid, since their letter case may differ.
 */
#include "social_rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "shown_display_name.h"

namespace travik::features::social {

namespace {

// Each object of the answer's array through `read`; none when the answer is
// not an array of objects or `read` refuses one of them.
template <class Row, class Read>
std::optional<QList<Row>> decode_rows(const QJsonDocument& answer, Read read) {
  // An empty array passes and gives an empty list, so a caller can tell "no rows" from an answer
  // that could not be read.
  if (!answer.isArray()) return std::nullopt;
  QList<Row> rows;
  for (const QJsonValue& value : answer.array()) {
    if (!value.isObject()) return std::nullopt;
    std::optional<Row> row = read(value.toObject());
    // One refused row discards the rows already read; a partial list is never returned.
    if (!row) return std::nullopt;
    rows.push_back(std::move(*row));
  }
  return rows;
}

// An empty text is accepted. On failure `out` keeps its old value, which does not matter to the
// decoders, as they then drop the row.
bool read_text(const QJsonObject& object, const QString& key, QString& out) {
  const QJsonValue value = object.value(key);
  if (!value.isString()) return false;
  out = value.toString();
  return true;
}

// Missing or null is absent; any other non-text refuses the row.
bool read_optional_text(const QJsonObject& object, const QString& key, std::optional<QString>& out) {
  const QJsonValue value = object.value(key);
  // `out` is left untouched here, so it has to be absent before the call, as it is in a fresh row.
  if (value.isUndefined() || value.isNull()) return true;
  if (!value.isString()) return false;
  out = value.toString();
  return true;
}

// A person's name as it may be shown; a name with nothing to see is no name.
bool read_display_name(const QJsonObject& object, std::optional<QString>& out) {
  if (!read_optional_text(object, "display_name", out)) return false;
  // A name that is present but has nothing to show becomes absent and does not refuse the row.
  if (out) out = shown_display_name(*out);
  return true;
}

bool read_whole(const QJsonObject& object, const QString& key, qint64& out) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53, about 9.007e15;
  // the limit stays just below that and also keeps the cast in range. 12 passes, 12.5 is refused,
  // and negative numbers are let through.
  if (std::trunc(number) != number || std::abs(number) > 9.0e15) return false;
  out = static_cast<qint64>(number);
  return true;
}

}  // namespace

std::optional<QList<QString>> decode_texts(const QJsonDocument& answer, const QString& key) {
  // The lambda holds `key` by reference, which is sound because decode_rows runs it before
  // returning and does not store it.
  return decode_rows<QString>(answer, [&](const QJsonObject& o) -> std::optional<QString> {
    QString text;
    if (!read_text(o, key, text)) return std::nullopt;
    return text;
  });
}

std::optional<QList<HandleRow>> decode_handle_rows(const QJsonDocument& answer) {
  return decode_rows<HandleRow>(answer, [](const QJsonObject& o) -> std::optional<HandleRow> {
    HandleRow row;
    if (!read_text(o, "user_id", row.user_id) || !read_text(o, "handle", row.handle)) return std::nullopt;
    return row;
  });
}

std::optional<QList<ProfileRow>> decode_profile_rows(const QJsonDocument& answer) {
  // A document without content counts as no profiles here, while the other decoders refuse it.
  // handle_info_of then still lists every handle, only without names.
  if (answer.isNull()) return QList<ProfileRow>{};
  return decode_rows<ProfileRow>(answer, [](const QJsonObject& o) -> std::optional<ProfileRow> {
    ProfileRow row;
    if (!read_text(o, "id", row.id) || !read_display_name(o, row.display_name)) return std::nullopt;
    return row;
  });
}

// Ids and the time stay texts at this stage; make_friend_request parses them and decides what an
// unreadable one means.
std::optional<QList<RequestRow>> decode_request_rows(const QJsonDocument& answer) {
  return decode_rows<RequestRow>(answer, [](const QJsonObject& o) -> std::optional<RequestRow> {
    RequestRow row;
    if (!read_text(o, "id", row.id) || !read_text(o, "from_user", row.from_user) ||
        !read_text(o, "to_user", row.to_user) || !read_text(o, "created_at", row.created_at))
      return std::nullopt;
    return row;
  });
}

std::optional<QList<StreakRow>> decode_streak_rows(const QJsonDocument& answer) {
  return decode_rows<StreakRow>(answer, [](const QJsonObject& o) -> std::optional<StreakRow> {
    StreakRow row;
    if (!read_text(o, "user_a", row.user_a) || !read_text(o, "user_b", row.user_b) ||
        !read_whole(o, "current_streak", row.current_streak) || !read_whole(o, "longest_streak", row.longest_streak))
      return std::nullopt;
    return row;
  });
}

std::optional<QList<NudgeRow>> decode_nudge_rows(const QJsonDocument& answer) {
  return decode_rows<NudgeRow>(answer, [](const QJsonObject& o) -> std::optional<NudgeRow> {
    NudgeRow row;
    if (!read_text(o, "id", row.id) || !read_text(o, "sender", row.sender) ||
        !read_text(o, "recipient", row.recipient) || !read_text(o, "sent_on", row.sent_on) ||
        !read_text(o, "payload_kind", row.payload_kind) || !read_text(o, "created_at", row.created_at) ||
        !read_optional_text(o, "seen_at", row.seen_at))
      return std::nullopt;
    return row;
  });
}

std::optional<QList<SearchResult>> decode_search_results(const QJsonDocument& answer) {
  return decode_rows<SearchResult>(answer, [](const QJsonObject& o) -> std::optional<SearchResult> {
    QString user_id;
    SearchResult result;
    if (!read_text(o, "user_id", user_id) || !read_text(o, "handle", result.handle) ||
        !read_display_name(o, result.display_name))
      return std::nullopt;
    // Refusing the row here makes decode_rows refuse the answer, so one bad id leaves no search
    // results at all.
    const auto id = parse_uuid(user_id);
    if (!id) return std::nullopt;
    result.id = *id;
    return result;
  });
}

std::optional<FriendCounts> decode_friend_counts(const QJsonDocument& answer) {
  const auto rows = decode_rows<FriendDayCount>(answer, [](const QJsonObject& o) -> std::optional<FriendDayCount> {
    QString user_id;
    FriendDayCount row;
    if (!read_text(o, "user_id", user_id) || !read_text(o, "review_date", row.review_date) ||
        !read_whole(o, "review_count", row.review_count))
      return std::nullopt;
    const auto id = parse_uuid(user_id);
    if (!id) return std::nullopt;
    row.user_id = *id;
    return row;
  });
  if (!rows) return std::nullopt;
  FriendCounts counts;
  // The first row of a friend creates the list. Two rows for the same day are both kept, not added
  // up.
  for (const FriendDayCount& row : *rows) counts[row.user_id].push_back(row);
  return counts;
}

QHash<QUuid, HandleInfo> handle_info_of(const QList<HandleRow>& handles, const QList<ProfileRow>& profiles) {
  // Keyed by the lower-case id text, so a profile id in capitals still meets its handle row. When
  // a user has two profile rows, the later name stays.
  QHash<QString, std::optional<QString>> names;
  for (const ProfileRow& profile : profiles) names.insert(profile.id.toLower(), profile.display_name);
  QHash<QUuid, HandleInfo> info;
  for (const HandleRow& row : handles) {
    const auto id = parse_uuid(row.user_id);
    if (!id) continue;
    // A user without a profile row gets the default of `value`, an absent name, and keeps the
    // entry.
    info.insert(*id, HandleInfo{row.handle, names.value(row.user_id.toLower())});
  }
  return info;
}

// A pair is stored once with the viewer on either side, so the friend is whichever id is not the
// viewer's. For viewer u1, the row (u1, u2, 3, 9) gives u2 the streaks (3, 9), and (u3, u1, 0, 5)
// gives u3 (0, 5).
StreakMap streak_map_of(const QString& viewer_id, const QList<StreakRow>& by_a, const QList<StreakRow>& by_b) {
  const QString viewer = viewer_id.toLower();
  StreakMap streaks;
  // The order matters: when both lists hold a row for the same friend, the one from `by_b` is
  // inserted last and stays.
  for (const QList<StreakRow>* rows : {&by_a, &by_b}) {
    for (const StreakRow& row : *rows) {
      const QString a = row.user_a.toLower(), b = row.user_b.toLower();
      QString other;
      if (a == viewer) {
        other = b;
      } else if (b == viewer) {
        other = a;
      } else {
        continue;
      }
      const auto id = parse_uuid(other);
      if (id) streaks.insert(*id, {row.current_streak, row.longest_streak});
    }
  }
  return streaks;
}

QList<Friend> friends_of(const QList<QUuid>& ids, const QHash<QUuid, HandleInfo>& handles, const StreakMap& streaks) {
  QList<Friend> friends;
  for (const QUuid& id : ids) {
    const auto info = handles.constFind(id);
    if (info == handles.cend()) continue;
    // A friend without a streak row is still listed, with both streaks at 0. The fields not named
    // below keep the defaults of Friend.
    const auto streak = streaks.value(id, {0, 0});
    friends.push_back(Friend{.id = id,
                             .handle = info->handle,
                             .display_name = info->display_name,
                             .friend_streak_with_viewer = streak.first,
                             .longest_friend_streak_with_viewer = streak.second});
  }
  return friends;
}

std::optional<FriendRequest> make_friend_request(const RequestRow& row, const QHash<QUuid, HandleInfo>& handles,
                                                 const QDateTime& now) {
  const auto id = parse_uuid(row.id), from = parse_uuid(row.from_user), to = parse_uuid(row.to_user);
  if (!id || !from || !to) return std::nullopt;
  FriendRequest request{.id = *id, .from_user = *from, .to_user = *to};
  request.created_at = parse_backend_time(row.created_at).value_or(now);
  // A sender without a handle does not cost the request: `from_handle` stays empty and the name
  // absent. friends_of, in contrast, leaves such a user out.
  if (const auto info = handles.constFind(*from); info != handles.cend()) {
    request.from_handle = info->handle;
    request.from_display_name = info->display_name;
  }
  return request;
}

std::optional<Nudge> make_nudge(const NudgeRow& row, const QDateTime& now) {
  const auto id = parse_uuid(row.id), sender = parse_uuid(row.sender), recipient = parse_uuid(row.recipient);
  const auto kind = nudge_kind_from_text(row.payload_kind);
  if (!id || !sender || !recipient || !kind) return std::nullopt;
  Nudge nudge{.id = *id, .sender = *sender, .recipient = *recipient, .sent_on = row.sent_on, .payload_kind = *kind};
  nudge.created_at = parse_backend_time(row.created_at).value_or(now);
  // An unreadable time leaves the nudge unseen, whereas `created_at` above falls back to `now`.
  if (row.seen_at) nudge.seen_at = parse_backend_time(*row.seen_at);
  return nudge;
}

// The result can be shorter than `texts`, so positions in the two lists need not match. Repeated
// ids stay repeated.
QList<QUuid> parsed_ids(const QList<QString>& texts) {
  QList<QUuid> ids;
  for (const QString& text : texts) {
    if (const auto id = parse_uuid(text)) ids.push_back(*id);
  }
  return ids;
}

}  // namespace travik::features::social
