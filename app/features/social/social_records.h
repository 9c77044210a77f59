// The social graph's records as the application keeps them, and the two
// kinds of failure the friend screens show, with their texts. Ids are
// QUuid values; the backend's texts for them are parsed without regard to
// case and written in lower case (`id_text`).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace travik::features::social {

// One friend of the signed-in user.
struct Friend {
  QUuid id{};
  QString handle{};
  std::optional<QString> display_name{};
  qint64 current_personal_streak = 0;            // not known to the backend's reads: 0
  qint64 friend_streak_with_viewer = 0;          // the pair's current co-study streak
  qint64 longest_friend_streak_with_viewer = 0;  // the pair's longest one
  std::optional<QDate> last_review_date{};       // never known: absent

  bool operator==(const Friend&) const = default;
};

// A pending request addressed to the signed-in user.
struct FriendRequest {
  QUuid id{};
  QUuid from_user{};
  QUuid to_user{};
  QString from_handle{};  // empty when the sender has no handle
  std::optional<QString> from_display_name{};
  QDateTime created_at{};

  bool operator==(const FriendRequest&) const = default;
};

struct BlockedUser {
  QUuid id{};
  QString handle{};

  bool operator==(const BlockedUser&) const = default;
};

struct SearchResult {
  QUuid id{};
  QString handle{};
  std::optional<QString> display_name{};

  bool operator==(const SearchResult&) const = default;
};

struct FriendMilestone {
  QString handle{};
  qint64 streak = 0;

  bool operator==(const FriendMilestone&) const = default;
};

struct HandleInfo {
  QString handle{};
  std::optional<QString> display_name{};
};

enum class NudgeKind { tap, wave, cheer, bookmark };

// Exactly "tap", "wave", "cheer" or "bookmark"; anything else is no kind.
std::optional<NudgeKind> nudge_kind_from_text(const QString& text);
QString nudge_kind_text(NudgeKind kind);

struct Nudge {
  QUuid id{};
  QUuid sender{};
  QUuid recipient{};
  QString sent_on{};  // the backend's day text, kept as sent
  NudgeKind payload_kind = NudgeKind::tap;
  QDateTime created_at{};
  std::optional<QDateTime> seen_at{};

  bool operator==(const Nudge&) const = default;
};

enum class FriendRequestResponse { accept, decline, ignore };

// Why a friend-graph operation failed; its text is what the user sees.
enum class FriendGraphErrorKind {
  handle_change_rate_limited,
  not_authenticated,
  coppa_restricted,
  handle_taken,
  invalid_handle_format,
  request_not_found,
  cannot_block_self,
  already_requested,
  blocked_relationship,
  rate_limited,
  realtime_subscription_failed,
  network_failed,
};

struct FriendGraphError {
  FriendGraphError(FriendGraphErrorKind kind = FriendGraphErrorKind::network_failed,
                   std::optional<QDate> next_available_at = std::nullopt)
      : kind(kind), next_available_at(next_available_at) {}

  FriendGraphErrorKind kind;
  std::optional<QDate> next_available_at{};  // only for handle_change_rate_limited

  // The text shown as is; a date is written in the locale's medium form.
  QString text() const;
};

enum class NudgeErrorKind {
  already_sent_today,
  not_authenticated,
  coppa_restricted,
  not_friends,
  offline,
  // Any other refusal or lost answer, passed on as the backend gave it.
  backend_failure,
};

struct NudgeError {
  NudgeError(NudgeErrorKind kind = NudgeErrorKind::backend_failure, std::optional<QString> handle = std::nullopt)
      : kind(kind), handle(std::move(handle)) {}

  NudgeErrorKind kind;
  std::optional<QString> handle{};  // only for already_sent_today

  bool operator==(const NudgeError&) const = default;
  // Empty for backend_failure, which has no text of its own.
  QString text() const;
};

// The backend's form of an id: hyphenated, lower case.
QString id_text(const QUuid& id);
// A UUID in either letter case, with or without braces; none otherwise.
std::optional<QUuid> parse_uuid(const QString& text);
// A timestamp with fractional seconds, else without them; none otherwise.
std::optional<QDateTime> parse_backend_time(const QString& text);
// Characters as a reader counts them (grapheme clusters).
int grapheme_count(const QString& text);
// UTC with milliseconds, "2025-03-04T05:06:07.089Z".
QString backend_time_text(const QDateTime& moment);

}  // namespace travik::features::social
