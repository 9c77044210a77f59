/*
 * Supplies the wording and mood of a nudge toast, and the searches that find which nudge to show
 * and who sent it. A raw kind text becomes a NudgeKind, which selects a table of lines; the count
 * and the line itself both read that table through lines_of, so they agree when lines are added or
 * removed. The functions keep no state, and the list searches return the first match in list
 * order.
 */
#include "app/ui/toasts/nudge_lines.h"

#include <algorithm>
#include <array>
#include <span>

namespace travik::ui {

namespace {

// The UTF-8 text on either side of the handle. `beginning` already ends in "@", so a handle
// carrying its own would show two.
struct Line {
  const char* beginning;
  const char* ending;
};

constexpr std::array kTapLines{
    Line{"@", " just POKED you. This is not a drill."},
    Line{"@", " tapped you. The elephant saw everything. The elephant never forgets."},
    Line{"Nudge from @", ". You are legally obligated to review now.*  *not legal advice"},
    Line{"@", " poked you and honestly? Deserved."},
    Line{"BREAKING: @", " has deployed a tactical nudge. Cards won't review themselves."},
};
constexpr std::array kWaveLines{
    Line{"@", " waved at you. Wave back or the elephant starts crying. Your call."},
    Line{"\xF0\x9F\x91\x8B from @", ". Certified wholesome moment. Do NOT leave them hanging."},
    Line{"@", " is waving. They've been waving for hours. Free them. Do a review."},
    Line{"@", " says hi. The elephant has logged this interaction forever."},
};
constexpr std::array kCheerLines{
    Line{"@", " is CHEERING for you. Crowd's going wild. Elephant's doing cartwheels."},
    Line{"@", " believes in you more than you do. Weird flex, but it's working."},
    Line{"POV: @", " cheered you on and now skipping today's cards is a war crime."},
    Line{"@", " sent maximum hype. Your retention rate felt that."},
};
constexpr std::array kBookmarkLines{
    Line{"@", " bookmarked you. You're literally their favorite tab now."},
    Line{"@", " saved you to their collection. Rare drop. Shiny variant."},
    Line{"@", " bookmarked you \xE2\x80\x94 in elephant culture that means eternal loyalty."},
    Line{"You've been bookmarked by @", ". No takebacks. It's canon now."},
};

// The span points into tables with static storage, so it stays valid after the return. The
// fallback below the switch keeps the result non-empty for a value outside the enumerators.
std::span<const Line> lines_of(NudgeKind kind) {
  switch (kind) {
    case NudgeKind::tap: return kTapLines;
    case NudgeKind::wave: return kWaveLines;
    case NudgeKind::cheer: return kCheerLines;
    case NudgeKind::bookmark: return kBookmarkLines;
  }
  return kTapLines;
}

// A value with no text form also counts as unseen, because toString() then gives an empty string.
bool is_unseen(const QVariant& seen_at) {
  return !seen_at.isValid() || seen_at.isNull() || seen_at.toString().isEmpty();
}

}  // namespace

// The match is exact, case included: "Tap" gives nullopt.
std::optional<NudgeKind> nudge_kind_from_raw(std::string_view raw) {
  if (raw == "tap") return NudgeKind::tap;
  if (raw == "wave") return NudgeKind::wave;
  if (raw == "cheer") return NudgeKind::cheer;
  if (raw == "bookmark") return NudgeKind::bookmark;
  return std::nullopt;
}

int nudge_line_count(NudgeKind kind) { return static_cast<int>(lines_of(kind).size()); }

QString nudge_line(NudgeKind kind, int index, const QString& handle) {
  const auto lines = lines_of(kind);
  const auto& line = lines[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(lines.size()) - 1))];
  // Joined by concatenation, not by arg(), so a "%1" inside a handle stays as written.
  return QString::fromUtf8(line.beginning) + handle + QString::fromUtf8(line.ending);
}

QString nudge_mood(NudgeKind kind) {
  switch (kind) {
    case NudgeKind::tap: return QStringLiteral("watching");
    case NudgeKind::wave: return QStringLiteral("happy");
    case NudgeKind::cheer: return QStringLiteral("euphoric");
    case NudgeKind::bookmark: return QStringLiteral("smug");
  }
  return QStringLiteral("happy");
}

QString nudge_sender_handle(const QVariantList& friends, const QString& sender) {
  for (const auto& entry : friends) {
    const auto friend_ = entry.toMap();
    if (friend_.value(QStringLiteral("id")).toString().compare(sender, Qt::CaseInsensitive) == 0) {
      // A matching friend without a "handle" gives an empty string; the fallback is for no match.
      return friend_.value(QStringLiteral("handle")).toString();
    }
  }
  return QStringLiteral("a friend");
}

int first_unseen_nudge(const QVariantList& nudges) {
  for (qsizetype i = 0; i < nudges.size(); ++i) {
    if (is_unseen(nudges.at(i).toMap().value(QStringLiteral("seenAt")))) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace travik::ui
