/*
 * Turns social records into maps under the key names QML reads, with one variant_of overload per
 * record type. The header's variants_of template relies on that overloading to convert each item
 * of a list. An absent optional becomes an invalid QVariant, not an empty text or a zero. The
 * wording of a failed nudge is chosen here as well.
 */
#include "social_variants.h"

namespace travik::features::social {

namespace {
// An invalid QVariant reaches QML as undefined, so a missing name stays distinct from an empty
// one.
QVariant optional_text(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
}  // namespace

QVariantMap variant_of(const Friend& f) {
  return {{"id", id_text(f.id)},
          {"handle", f.handle},
          {"displayName", optional_text(f.display_name)},
          {"friendStreak", f.friend_streak_with_viewer},
          {"longestFriendStreak", f.longest_friend_streak_with_viewer}};
}

QVariantMap variant_of(const FriendRequest& r) {
  return {{"id", id_text(r.id)},
          {"fromUser", id_text(r.from_user)},
          {"fromHandle", r.from_handle},
          {"fromDisplayName", optional_text(r.from_display_name)},
          {"createdAt", r.created_at}};
}

QVariantMap variant_of(const BlockedUser& b) { return {{"id", id_text(b.id)}, {"handle", b.handle}}; }

QVariantMap variant_of(const SearchResult& s) {
  return {{"id", id_text(s.id)}, {"handle", s.handle}, {"displayName", optional_text(s.display_name)}};
}

QVariantMap variant_of(const Nudge& n) {
  return {{"id", id_text(n.id)},
          {"sender", id_text(n.sender)},
          {"payloadKind", nudge_kind_text(n.payload_kind)},
          {"seenAt", n.seen_at ? QVariant(*n.seen_at) : QVariant()}};
}

// A rank_delta that holds 0 stays the number 0, while one that holds nothing becomes undefined in
// QML.
QVariantMap variant_of(const LeaderboardRow& row) {
  QVariantList daily;
  for (qint64 count : row.daily_counts) daily.push_back(count);
  return {{"id", id_text(row.id)},
          {"handle", row.handle},
          {"isLocalUser", row.is_local_user},
          {"totalReviews", row.total_reviews},
          {"dailyCounts", daily},
          {"coStudyStreak", row.co_study_streak},
          {"rankDelta", row.rank_delta ? QVariant(*row.rank_delta) : QVariant()},
          {"rank", row.rank}};
}

// Both numbers go out raw and as ready-made text, so a view can use either without formatting.
QVariantMap variant_of(const ActivityEntry& entry) {
  return {{"handle", entry.handle},
          {"count", entry.count},
          {"daysAgo", entry.days_ago},
          {"countText", card_count_text(entry.count)},
          {"dayText", days_ago_text(entry.days_ago)}};
}

// The handle is used only for already_sent_today; kinds without a case of their own show the
// error's own text.
QString nudge_button_toast(const NudgeError& error, const QString& handle) {
  switch (error.kind) {
    case NudgeErrorKind::already_sent_today: return "You already nudged @" + handle + " today.";
    case NudgeErrorKind::offline: return QString::fromUtf8("Showing your last sync \u2014 try again in a moment.");
    case NudgeErrorKind::backend_failure: return "Try again in a moment.";
    default: return error.text();
  }
}

}  // namespace travik::features::social
