// Which art a widget shows behind its figures, and the mood colours. An
// image "exists" when the widget program's image catalogue has it; the
// catalogue is passed in so the rules hold for any set of art.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace travik::widgets {

using ImageExists = std::function<bool(const QString& name)>;

// "winter" (Dec-Feb), "spring" (Mar-May), "summer" (Jun-Aug), else "autumn".
QString season_name(const QDate& date);

// Day art for a day with a review and a running streak ("widget-spring-day-07",
// then "widget-day-07"), else mood art, else none.
std::optional<QString> day_art_background_name(int64_t streak, const QString& mood,
                                               const std::optional<QString>& last_review_day, const QDateTime& date,
                                               const ImageExists& exists);

// The first existing "widget-mood-<mood>-<1..10>", starting from a variant
// that moves on every hour and every day.
std::optional<QString> mood_background_name(const QString& mood, const QDateTime& date, const ImageExists& exists);

QColor mood_tint(const QString& mood);
QColor mood_glow(const QString& mood);

// The mascot is drawn smaller for the two moods whose art fills its frame.
double mood_image_scale(const QString& image_name);

}  // namespace travik::widgets
