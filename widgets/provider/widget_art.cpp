/*
 * Chooses background image names and colours from a mood, a date and a streak. Day art is tried
 * first and falls back to mood art, which tries ten numbered variants; each candidate name is put
 * to the caller's exists function, so no image is loaded here. Colours come from a fixed table
 * searched by mood word, with defaults for words it lacks.
 */
#include "widget_art.h"

#include <array>

namespace travik::widgets {
namespace {

// One row of colours shared by up to two mood words; an unused second slot is null. Channels run
// from 0 to 1, and a row without a glow takes the default glow.
struct MoodColours {
  std::array<const char*, 2> moods;
  std::array<double, 3> tint;
  std::optional<std::array<double, 3>> glow;
};

constexpr std::array<double, 3> kDefaultTint = {0.55, 0.64, 0.72};
constexpr std::array<double, 3> kDefaultGlow = {0.78, 0.80, 0.92};

const MoodColours kColours[] = {
    {{"celebrating", "proud"}, {1.0, 0.84, 0.0}, {{1.0, 0.97, 0.55}}},
    {{"sad", "pleading"}, {0.37, 0.65, 0.98}, {{0.61, 0.84, 1.0}}},
    {{"desperate", nullptr}, {0.96, 0.59, 0.40}, {{1.0, 0.74, 0.55}}},
    {{"angry", nullptr}, {0.94, 0.27, 0.27}, {{1.0, 0.55, 0.55}}},
    {{"dead", "sleeping"}, {0.63, 0.68, 0.73}, std::nullopt},
    {{"thinking", nullptr}, {0.77, 0.70, 0.88}, std::nullopt},
    {{"encouraging", nullptr}, {0.27, 0.89, 0.66}, std::nullopt},
    {{"euphoric", nullptr}, {1.0, 0.42, 0.71}, {{1.0, 0.85, 0.95}}},
    {{"panicking", nullptr}, {1.0, 0.20, 0.20}, {{1.0, 0.60, 0.30}}},
    {{"hopeful", nullptr}, {1.0, 0.78, 0.45}, {{1.0, 0.92, 0.75}}},
    {{"smug", nullptr}, {0.85, 0.75, 1.0}, {{0.95, 0.90, 1.0}}},
    {{"worried", "watching"}, {0.98, 0.80, 0.42}, {{1.0, 0.90, 0.65}}},
    {{"buff", nullptr}, {1.0, 0.60, 0.20}, {{1.0, 0.85, 0.55}}},
    {{"facepressed", nullptr}, {0.95, 0.45, 0.45}, {{1.0, 0.70, 0.70}}},
    {{"judging", nullptr}, {0.70, 0.55, 0.85}, {{0.88, 0.80, 0.98}}},
    {{"crying", nullptr}, {0.45, 0.62, 0.95}, {{0.70, 0.82, 1.0}}},
    {{"countdown", nullptr}, {1.0, 0.45, 0.15}, {{1.0, 0.70, 0.40}}},
    {{"ghost", nullptr}, {0.80, 0.85, 0.92}, {{0.95, 0.97, 1.0}}},
    {{"begging", nullptr}, {0.90, 0.55, 0.60}, {{1.0, 0.80, 0.82}}},
};

// Returns a pointer into the static table, or null for a word without a row, such as "happy";
// callers must test it.
const MoodColours* colours_of(const QString& mood) {
  for (const auto& row : kColours) {
    for (const char* word : row.moods) {
      if (word && mood == QLatin1String(word)) return &row;
    }
  }
  return nullptr;
}

QColor rgb(const std::array<double, 3>& c) { return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2])); }

// These are the same five words that reviewed_today_mood can return in widget_entry.cpp, so a mood
// added there needs adding here to get day art.
bool is_day_art_mood(const QString& mood) {
  return mood == "happy" || mood == "smug" || mood == "celebrating" || mood == "euphoric" || mood == "buff";
}

}  // namespace

QString season_name(const QDate& date) {
  switch (date.month()) {
    case 12:
    case 1:
    case 2: return "winter";
    case 3:
    case 4:
    case 5: return "spring";
    case 6:
    case 7:
    case 8: return "summer";
    // An invalid date has month 0 and ends up here as well.
    default: return "autumn";
  }
}

std::optional<QString> day_art_background_name(int64_t streak, const QString& mood,
                                               const std::optional<QString>& last_review_day, const QDateTime& date,
                                               const ImageExists& exists) {
  const bool reviewed_that_day =
      last_review_day && !last_review_day->isEmpty() && *last_review_day == date.date().toString("yyyy-MM-dd");
  // Turning away streaks below 1 also keeps the remainder below from going negative.
  if (!reviewed_that_day || streak < 1 || !is_day_art_mood(mood)) return mood_background_name(mood, date, exists);
  // The art repeats every 30 days: streak 30 gives day 30, streak 31 gives day 1 and streak 37
  // gives day 7, written "07".
  const int day = int((streak - 1) % 30) + 1;
  const QString number = QString::number(day).rightJustified(2, '0');
  const QString seasonal = "widget-" + season_name(date.date()) + "-day-" + number;
  if (exists(seasonal)) return seasonal;
  const QString plain = "widget-day-" + number;
  if (exists(plain)) return plain;
  return mood_background_name(mood, date, exists);
}

std::optional<QString> mood_background_name(const QString& mood, const QDateTime& date, const ImageExists& exists) {
  // On 2 January at 09:00 the base is 2 + 9 = 11, so variant 2 is tried first, then 3 to 10, and
  // variant 1 last.
  const int base = std::max(date.date().dayOfYear(), 0) + date.time().hour();
  for (int i = 0; i < 10; ++i) {
    const QString name = "widget-mood-" + mood + "-" + QString::number((base + i) % 10 + 1);
    if (exists(name)) return name;
  }
  return std::nullopt;
}

QColor mood_tint(const QString& mood) {
  const auto* row = colours_of(mood);
  return rgb(row ? row->tint : kDefaultTint);
}

QColor mood_glow(const QString& mood) {
  const auto* row = colours_of(mood);
  // The default covers both an unknown mood and a known one without a glow, such as "dead".
  return rgb(row && row->glow ? *row->glow : kDefaultGlow);
}

// Expects the full image name, as mood_image_name returns it, not the bare mood word.
double mood_image_scale(const QString& image_name) {
  return image_name == "travik-euphoric" || image_name == "travik-panicking" ? 0.729 : 1.0;
}

}  // namespace travik::widgets
