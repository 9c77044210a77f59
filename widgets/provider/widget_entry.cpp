/*
 * Makes the entry for one moment in two steps: read_entry_source collects the stored figures, and
 * entry_from combines them with a date without reading any file itself. That split lets a timeline
 * read once and build many entries from the same source. Each entry starts as the sample entry, is
 * overwritten by what the source holds, and gets its mood last, because the mood depends on the
 * final streak and review date.
 */
#include "widget_entry.h"

#include <array>
#include <string_view>

#include "widgets/shared/deck_list.h"
#include "widgets/shared/standing_streak.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::widgets {
namespace {

constexpr std::array<std::string_view, 24> kMoods = {
    "happy",       "encouraging", "sad",     "desperate", "angry",     "celebrating", "sleeping", "proud",
    "thinking",    "pleading",    "dead",    "begging",   "buff",      "countdown",   "crying",   "euphoric",
    "facepressed", "ghost",       "hopeful", "judging",   "panicking", "smug",        "watching", "worried"};

constexpr int64_t kSampleStreak = 14;
constexpr int64_t kSampleGems = 210;
constexpr int64_t kSampleDue = 8;

// Long streaks decide the mood whatever the hour; only a streak below 7 depends on morning or
// afternoon.
QString reviewed_today_mood(int64_t streak, int hour) {
  if (streak >= 100) return "buff";
  if (streak >= 30) return "euphoric";
  if (streak >= 7) return "celebrating";
  return hour < 12 ? "happy" : "smug";
}

// Each bound includes its whole hour, so 09:59 is still "hopeful" and 10:00 is "happy"; only 23:00
// onwards reaches the last line.
QString mood_by_hour(int hour) {
  if (hour <= 5) return "sleeping";
  if (hour <= 9) return "hopeful";
  if (hour <= 12) return "happy";
  if (hour <= 14) return "watching";
  if (hour <= 16) return "worried";
  if (hour <= 18) return "judging";
  if (hour <= 20) return "facepressed";
  if (hour <= 22) return "countdown";
  return "panicking";
}

QString mood_by_days_away(int64_t days, int hour) {
  if (days >= 5) return "ghost";
  if (days == 4) return "dead";
  if (days == 3) return "angry";
  if (days == 2) return "worried";
  // Reached for one day away, and also for a negative count when the review day lies after the
  // entry's day.
  return mood_by_hour(hour);
}

// None makes entry_from keep the snapshot's overall due count, so an unknown deck does not show as
// 0.
std::optional<int64_t> deck_due(const QString& deck_id) {
  const auto decks = read_deck_list();
  if (!decks) return std::nullopt;
  for (const auto& deck : *decks) {
    if (deck.id == deck_id) return deck.due_count;
  }
  return std::nullopt;
}

}  // namespace

TravikEntry placeholder_entry(const QDateTime& date) {
  // The values are matched to TravikEntry's fields by position, so reordering that struct means
  // reordering this list. The sample streak fills both the current and the longest streak.
  return {date,           kSampleStreak,   kSampleGems,  kSampleDue, "happy",
          "travik-happy", kWaitingMessage, std::nullopt, "",         kSampleStreak};
}

EntrySource read_entry_source(const std::optional<QString>& deck_id) {
  EntrySource source{read_snapshot(), std::nullopt};
  if (deck_id && !deck_id->isEmpty()) source.deck_due = deck_due(*deck_id);
  return source;
}

TravikEntry make_entry(const QDateTime& date, const std::optional<QString>& deck_id) {
  return entry_from(date, read_entry_source(deck_id));
}

TravikEntry entry_from(const QDateTime& date, const EntrySource& source) {
  const auto& snapshot = source.snapshot;
  TravikEntry entry = placeholder_entry(date);
  if (snapshot) {
    entry.streak = standing_streak(*snapshot, date.date());
    entry.longest_streak = snapshot->longest_streak;
    entry.gems = snapshot->gems;
    entry.cards_due = snapshot->due_count;
    entry.last_review_date = snapshot->last_review_date;
    entry.updated_at = snapshot->updated_at;
    // The line was picked for the streak as written: once that streak has
    // lapsed it would cheer on a streak the widget shows as gone.
    const bool lapsed_since = entry.streak < snapshot->streak;
    // If the snapshot was written with streak 12 and it now stands at 0, then 0 < 12 and the
    // sample entry's waiting message stays.
    if (!snapshot->motivational_message.isEmpty() && !lapsed_since)
      entry.motivational_message = snapshot->motivational_message;
  }
  // Tests whether a count is present, not its value, so a deck with 0 due still replaces the
  // total. This applies even without a snapshot.
  if (source.deck_due) entry.cards_due = *source.deck_due;
  // Replaces the sample's "happy" too: without a snapshot there is no review date, and the mood
  // becomes "hopeful".
  entry.mood = mood_for_entry(entry.last_review_date, entry.streak, date);
  entry.mood_icon_name = mood_image_name(entry.mood);
  return entry;
}

QString mood_for_entry(const std::optional<QString>& last_review_day, int64_t streak, const QDateTime& date) {
  if (!last_review_day) return "hopeful";
  const QDate entry_day = date.date();
  const int hour = date.time().hour();
  if (*last_review_day == entry_day.toString("yyyy-MM-dd")) return reviewed_today_mood(streak, hour);
  const QDate reviewed = QDate::fromString(*last_review_day, "yyyy-MM-dd");
  if (!reviewed.isValid()) return "hopeful";
  // A review on 2025-03-01 seen on 2025-03-04 is 3 days away, which gives "angry".
  return mood_by_days_away(reviewed.daysTo(entry_day), hour);
}

QString mood_image_name(const QString& mood) {
  for (std::string_view word : kMoods) {
    if (mood == QLatin1String(word.data(), qsizetype(word.size()))) return "travik-" + mood;
  }
  return "travik-happy";
}

}  // namespace travik::widgets
