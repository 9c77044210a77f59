// The friends' best life-drain runs as the backend sends them. The reply is
// outside data: each row is read on its own, a row that is not a complete
// entry is skipped (the others still show), and at most kMaxLeaderboardRows
// are kept.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace travik::review {

struct LifeDrainLeaderboardRow {
  QString user_id;  // a UUID, lower case
  QString handle;   // shown as plain text; at most kMaxHandleLength characters
  std::int64_t best_score = 0;
  std::int64_t cards_survived = 0;
  std::int64_t max_combo = 0;

  bool operator==(const LifeDrainLeaderboardRow&) const = default;
};

inline constexpr std::size_t kMaxLeaderboardRows = 100;
inline constexpr qsizetype kMaxHandleLength = 64;

struct LeaderboardReply {
  std::vector<LifeDrainLeaderboardRow> rows;  // in the backend's order
  int skipped = 0;                            // rows that were not complete entries
};

// Rows need "user_id" (a UUID), "handle" (non-empty text) and "best_score",
// "cards_survived", "max_combo" (whole numbers); other members are ignored.
// None when the reply is not a JSON array.
std::optional<LeaderboardReply> decode_leaderboard_reply(const QByteArray& body);

}  // namespace travik::review
