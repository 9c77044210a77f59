/*
 * Computes the first run's numbers, wordings and drawings from the arguments and the system time
 * zone, keeping no state between calls. A goal date makes a round trip: test_date_value() turns
 * the picked day into text, and cards_per_day() and test_date_day() read it back through
 * read_date_time(), so these must agree on the format. Input that does not read gives none, an
 * invalid date or a fallback wording.
 */
#include "onboarding_rules.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace travik::features::onboarding {
namespace {

constexpr int kShortestDivisorDays = 7;
constexpr int kWarningCharacters = 238;
constexpr double kMockPanelMaxWidth = 320;

std::optional<QDateTime> read_date_time(const QString& value) {
  QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
  // "2025-01-31T09:05:00" parses as local time and is refused; the same text ending in "Z" or
  // "+02:00" passes.
  if (!moment.isValid() || moment.timeSpec() == Qt::LocalTime) return std::nullopt;  // a zone is required
  return moment;
}

}  // namespace

std::optional<int> cards_per_day(IntentType type, const std::optional<QString>& value, int total_cards,
                                 const QDateTime& now) {
  if (type != IntentType::test_date || !value) return std::nullopt;
  auto test = read_date_time(*value);
  if (!test) return std::nullopt;
  // Both moments become local dates first, so the clock time does not matter: from 23:00 today to
  // noon tomorrow is one day.
  const qint64 days = now.toLocalTime().date().daysTo(test->toLocalTime().date());
  // Past, same-day and short spans share the divisor 7, which also rules out dividing by zero. For
  // 50 cards, a test 3 days off gives (50 + 6) / 7 = 8 a day, and one 10 days off gives (50 + 9) /
  // 10 = 5.
  const qint64 divisor = days >= 8 ? days : kShortestDivisorDays;
  return static_cast<int>((total_cards + divisor - 1) / divisor);
}

QString test_date_value(const QDate& day) {
  // Noon keeps clear of clock changes around midnight and leaves hours of room on both sides if
  // the value is read in another zone. In a zone at UTC+2, 10 June 2025 becomes
  // 2025-06-10T10:00:00Z.
  const QDateTime noon(day, QTime(12, 0), QTimeZone::systemTimeZone());
  return noon.toUTC().toString(Qt::ISODate);
}

QDate test_date_day(const QString& value) {
  auto moment = read_date_time(value);
  return moment ? moment->toLocalTime().date() : QDate();
}

QString step_caption(int index, int total) { return QString("STEP %1 OF %2").arg(index + 1).arg(total); }

QString step_accessible_label(int index, int total) { return QString("Step %1 of %2").arg(index + 1).arg(total); }

int percent_of(double fraction) {
  // Written as a negated test so that NaN gives 0 too. A fraction of 0.999 gives 99, so 100 does
  // not show before the download is complete.
  if (!(fraction > 0)) return 0;
  return static_cast<int>(std::min(100.0, std::trunc(fraction * 100)));
}

QString progress_bar_value(int percent, const QString& subject) {
  // The subject goes in last, so a "%1" inside it is not taken for a placeholder.
  return QString("%1 percent complete, %2 starter deck").arg(percent).arg(subject);
}

QString percentage_value(int percent, const QString& subject) {
  return QString("%1 percent complete, downloading %2 starter deck").arg(percent).arg(subject);
}

BackupStatus backup_status(bool signed_in, const QString& sync_phase) {
  if (!signed_in) return {"internaldrive", "secondary", "Working offline \u2014 your decks live on this device."};
  if (sync_phase == "complete") return {"checkmark.icloud", "success", "Backed up to your account."};
  if (sync_phase == "linkedExisting") return {"link.icloud", "success", "Linked to your account."};
  if (sync_phase == "failedOffline" || sync_phase == "failed") {
    return {"wifi.slash", "warning", "Backup will resume when you reconnect."};
  }
  if (sync_phase == "startingBackup" || sync_phase == "backingUp" || sync_phase == "linking" ||
      sync_phase == "counting" || sync_phase == "uploading") {
    return {"arrow.triangle.2.circlepath", "accent", "Backing up your decks\u2026"};
  }
  // "idle" and names not listed above end here.
  return {"icloud", "secondary", "Preparing your backup\u2026"};
}

QString failure_variant(const QString& failure_code) {
  const bool unavailable = failure_code == "deck_file_missing" || failure_code == "manifest_not_published" ||
                           failure_code == "no_curated_deck_for_other";
  return unavailable ? "unavailable" : "error";
}

GoalQuestion goal_question(const std::optional<SubjectChoice>& subject) {
  const GoalQuestion free_text{"freeText", "Tell us your goal", "lightbulb.fill"};
  if (!subject) return free_text;
  const auto* curated = std::get_if<sharing::SubjectId>(&*subject);
  if (!curated) return free_text;
  // The last four subjects are languages.
  if (static_cast<int>(*curated) >= static_cast<int>(sharing::SubjectId::spanish)) {
    // The test goes by declaration order in SubjectId, so a subject added after spanish gets this
    // question, language or not.
    return {"proficiency", "What's your target proficiency?", "bubble.left.and.bubble.right.fill"};
  }
  return {"testDate", "When is your test?", "calendar"};
}

QString counter_level(int characters) {
  if (characters >= 280) return "danger";
  return characters >= kWarningCharacters ? "warning" : "muted";
}

QString plan_title(const std::optional<QString>& subject_label) {
  return subject_label ? "Your " + *subject_label + " plan is ready" : QString("You're ready to start");
}

QString plan_body(std::optional<int> cards_per_day, std::optional<int> deck_card_count) {
  if (cards_per_day) {
    return "About " + QString::number(*cards_per_day) +
           " cards a day keeps you on pace. Travik picks which ones \u2014 you just show up.";
  }
  // Only the presence of a count matters here; the number is not shown.
  if (deck_card_count) {
    return "Your starter deck is installed and scheduled. Travik picks which cards to show \u2014 you just show up.";
  }
  return "That's the whole app. Travik picks which cards to show and when \u2014 you just show up.";
}

QList<QPointF> curve_without_reviews(double width, double height) {
  QList<QPointF> points{{0, 0}};
  for (int i = 1; i <= 40; ++i) {
    const double t = i / 40.0;
    // y grows as memory fades, with 0 as full memory. At the right edge 1 - exp(-3.2) is about
    // 0.96, so a chart 100 high ends near y = 88.
    points.append({width * t, height * 0.92 * (1 - std::exp(-3.2 * t))});
  }
  return points;
}

QList<QPointF> curve_with_reviews(double width, double height) {
  static constexpr double kStretchEnds[] = {0.22, 0.44, 0.68, 0.9, 1.0};
  static constexpr double kRates[] = {3.2, 2.0, 1.3, 0.85, 0.55};
  QList<QPointF> points{{0, 0}};
  double start = 0;
  for (int s = 0; s < 5; ++s) {
    const double end = kStretchEnds[s];
    for (int j = 1; j <= 14; ++j) {
      const double x = start + (end - start) * j / 14.0;
      // Decay restarts at each stretch, and the falling rates make every dip shallower: the first
      // reaches about 0.86 of the height, the last about 0.18.
      points.append({width * x, height * 0.92 * (1 - std::exp(-4 * kRates[s] * (x - start)))});
    }
    if (s < 4) points.append({width * end, 0});  // the review restores memory
    start = end;
  }
  return points;
}

// A fixed pattern, so a cell keeps its shade on each repaint. Column 3, row 2 gives 47 % 10 = 7,
// hence 7 / 12 + 0.08, about 0.66.
double heatmap_opacity(int column, int row) { return ((column * 7 + row * 13) % 10) / 12.0 + 0.08; }

double mock_panel_width(double offered) { return std::min(offered, kMockPanelMaxWidth); }

QString feedback_mail_url(const QString& address) {
  // Anchored at the very end: "$" alone would let a trailing line break in.
  static const QRegularExpression kMailbox(
      QRegularExpression::anchoredPattern(R"([A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9.-]{1,253}\.[A-Za-z]{2,63})"));
  if (!kMailbox.match(address).hasMatch()) return {};
  return "mailto:" + address + "?subject=Travik%20feedback";
}

QString star_label(int stars) { return stars == 1 ? QString("1 star") : QString("%1 stars").arg(stars); }

}  // namespace travik::features::onboarding
