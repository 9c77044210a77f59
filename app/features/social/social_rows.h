// Reading the backend's social answers. A row that lacks a required key or
// carries a value of the wrong kind fails the whole answer (none); keys a
// row does not name are ignored. Ids inside rows that decode are parsed
// later, by the functions that build records, which skip a row whose id is
// not a UUID.
#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <optional>

#include "social_records.h"

namespace travik::features::social {

struct HandleRow {
  QString user_id{};
  QString handle{};
};
struct ProfileRow {
  QString id{};
  std::optional<QString> display_name{};
};
struct RequestRow {
  QString id, from_user, to_user, created_at;
};
struct StreakRow {
  QString user_a, user_b;
  qint64 current_streak = 0;
  qint64 longest_streak = 0;
};
struct NudgeRow {
  QString id, sender, recipient, sent_on, payload_kind, created_at;
  std::optional<QString> seen_at{};
};

// One day of a friend's reviews as the backend reports it.
struct FriendDayCount {
  QUuid user_id{};
  QString review_date{};  // "yyyy-MM-dd"
  qint64 review_count = 0;

  bool operator==(const FriendDayCount&) const = default;
};

// Friends' day counts grouped by friend, each friend's rows in answer order.
using FriendCounts = QHash<QUuid, QList<FriendDayCount>>;

// Answers of single-column reads: the texts under `key` of each row.
std::optional<QList<QString>> decode_texts(const QJsonDocument& answer, const QString& key);
std::optional<QList<HandleRow>> decode_handle_rows(const QJsonDocument& answer);
std::optional<QList<ProfileRow>> decode_profile_rows(const QJsonDocument& answer);
std::optional<QList<RequestRow>> decode_request_rows(const QJsonDocument& answer);
std::optional<QList<StreakRow>> decode_streak_rows(const QJsonDocument& answer);
std::optional<QList<NudgeRow>> decode_nudge_rows(const QJsonDocument& answer);
// A "user_id" that is not a UUID fails the whole answer.
std::optional<QList<SearchResult>> decode_search_results(const QJsonDocument& answer);
// Every key required, "user_id" a UUID, "review_count" a whole number.
std::optional<FriendCounts> decode_friend_counts(const QJsonDocument& answer);

// Handles with the display names of `profiles`; a user without a handle row
// has no entry, a later row for a user replaces an earlier one.
QHash<QUuid, HandleInfo> handle_info_of(const QList<HandleRow>& handles, const QList<ProfileRow>& profiles);

// (current, longest) shared streak per friend of `viewer_id`: rows of
// `by_a` then of `by_b`, a later row replacing an earlier one; rows pairing
// two other users are skipped.
using StreakMap = QHash<QUuid, std::pair<qint64, qint64>>;
StreakMap streak_map_of(const QString& viewer_id, const QList<StreakRow>& by_a, const QList<StreakRow>& by_b);

// The friend list in friendship order; ids without a handle are left out.
QList<Friend> friends_of(const QList<QUuid>& ids, const QHash<QUuid, HandleInfo>& handles, const StreakMap& streaks);

// None when an id does not parse; an unreadable time becomes `now`.
std::optional<FriendRequest> make_friend_request(const RequestRow& row, const QHash<QUuid, HandleInfo>& handles,
                                                 const QDateTime& now);
// None when an id does not parse or the kind is unknown.
std::optional<Nudge> make_nudge(const NudgeRow& row, const QDateTime& now);

// The ids of `texts` that parse, in order.
QList<QUuid> parsed_ids(const QList<QString>& texts);

}  // namespace travik::features::social
