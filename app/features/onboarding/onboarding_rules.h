// The first run's pure rules: the pacing estimate, the texts built from
// values, the choice of question and failure wording, and the geometry of
// the tour's drawings. Times are passed in.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

#include "onboarding_profile.h"

namespace travik::features::onboarding {

// Cards a day that reach a dated goal: none unless the goal is a test date
// that reads as an internet date-time. Days are counted between calendar
// days in local time; fewer than 8 (or a past date) count as 7; the result
// is rounded up.
std::optional<int> cards_per_day(IntentType type, const std::optional<QString>& value, int total_cards,
                                 const QDateTime& now);
// A day picked on the calendar as the goal's value: local noon in UTC,
// whole seconds, "Z".
QString test_date_value(const QDate& day);
// The day a goal's value names, in local time; invalid when it does not read.
QDate test_date_day(const QString& value);

// "STEP 1 OF 3" and "Step 1 of 3" (index counted from 0).
QString step_caption(int index, int total);
QString step_accessible_label(int index, int total);

// The percentage shown for a download fraction: whole, cut toward zero, 0-100.
int percent_of(double fraction);
// "42 percent complete, Spanish starter deck".
QString progress_bar_value(int percent, const QString& subject);
// "99 percent complete, downloading MCAT starter deck".
QString percentage_value(int percent, const QString& subject);

// The backup line of the download step's success screen.
struct BackupStatus {
  QString symbol;
  QString tone;  // "secondary", "accent", "success", "warning"
  QString text;
};
// `sync_phase`: "idle", "startingBackup", ..., "complete", "linkedExisting",
// "failedOffline", "failed".
BackupStatus backup_status(bool signed_in, const QString& sync_phase);

// "unavailable" for a deck that cannot exist yet (deck_file_missing,
// manifest_not_published, no_curated_deck_for_other), else "error".
QString failure_variant(const QString& failure_code);

// The goal question for a subject: "testDate", "proficiency" or "freeText"
// (none for no subject), with its title and symbol.
struct GoalQuestion {
  QString kind;
  QString title;
  QString symbol;
};
GoalQuestion goal_question(const std::optional<SubjectChoice>& subject);
// The counter's colour: "muted" below 238 characters, "warning" to 279,
// "danger" from 280.
QString counter_level(int characters);

// The tour's last page.
QString plan_title(const std::optional<QString>& subject_label);
QString plan_body(std::optional<int> cards_per_day, std::optional<int> deck_card_count);

// The tour's forgetting-curve drawing in a chart of `width` x `height`:
// memory without reviews (41 points) and with them (75 points, the jumps
// back up included).
QList<QPointF> curve_without_reviews(double width, double height);
QList<QPointF> curve_with_reviews(double width, double height);
// The opacity of heatmap cell `column` of line `row`.
double heatmap_opacity(int column, int row);
// The width of a mock panel offered `offered` points.
double mock_panel_width(double offered);

// "mailto:<address>?subject=Travik%20feedback", or empty for an address
// that is not one plain mailbox (so nothing else reaches the mail link).
QString feedback_mail_url(const QString& address);

// "1 star", "2 stars".
QString star_label(int stars);

}  // namespace travik::features::onboarding
