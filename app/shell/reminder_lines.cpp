/*
 * Builds the callbacks that give the reminder service and the widget snapshot writer their mascot
 * lines. Each factory creates one Voice, and its callbacks share ownership of it, so it lives as
 * long as one of them is held. Reminder lines take their mood from the stored snapshot at each
 * call, while the widget's line is given its day and streak.
 */
#include "app/shell/reminder_lines.h"

#include <QDateTime>
#include <memory>

#include "app/mascot/logic/mascot_voice.h"
#include "app/mascot/quick/settings_voice_history.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::app {
namespace {

CivilDateTime civil(const QDateTime& moment) {
  const QDate d = moment.date();
  const QTime t = moment.time();
  return {{d.year(), d.month(), d.day()}, t.hour(), t.minute(), t.second(), 0};
}

struct Voice {
  Voice(const QString& settings_file, AppClock clock)
      : history(settings_file), voice([clock = std::move(clock)] { return civil(clock.now_local()); }, history) {}

  // Without a snapshot: a learner who never reviewed.
  std::string mood() const {
    const auto snapshot = widgets::read_snapshot();
    std::optional<std::string> last_day;
    if (snapshot && snapshot->last_review_date) last_day = snapshot->last_review_date->toStdString();
    // A snapshot without a review day still passes on its streak.
    return voice.mood(last_day, snapshot ? snapshot->streak : 0);
  }
  QString line(const mascot::VoiceContext& context) { return QString::fromStdString(voice.line(context, mood())); }

  // Must stay declared before `voice`, which is constructed with it; members are initialised in
  // declaration order.
  mascot::SettingsVoiceHistory history;
  mascot::MascotVoice voice;
};

mascot::VoiceContextKind context_of(system::ReminderKind kind) {
  switch (kind) {
    case system::ReminderKind::daily_reminder: return mascot::VoiceContextKind::reminder;
    case system::ReminderKind::streak_at_risk: return mascot::VoiceContextKind::at_risk;
    case system::ReminderKind::pile_up: return mascot::VoiceContextKind::pile_up;
  }
  // Reached only by a value outside the listed kinds. With no default case, a compiler that checks
  // switches can point out a newly added kind.
  return mascot::VoiceContextKind::reminder;
}

}  // namespace

ReminderLines mascot_reminder_lines(const QString& settings_file, AppClock clock) {
  auto voice = std::make_shared<Voice>(settings_file, std::move(clock));
  return {[voice](system::ReminderKind kind) {
            return voice->line({context_of(kind), 0});
          },
          [voice](int64_t days) {
            // The day count travels in the context: 30 days gives {milestone, 30}, where the other
            // lines pass 0.
            return voice->line({mascot::VoiceContextKind::milestone, days});
          }};
}

system::WidgetSnapshotWriter::MessageSource mascot_widget_line(const QString& settings_file, AppClock clock) {
  auto voice = std::make_shared<Voice>(settings_file, std::move(clock));
  return [voice](const std::optional<QString>& day, int64_t streak) {
    std::optional<std::string> last_day;
    if (day) last_day = day->toStdString();
    // Asks the inner voice directly, since Voice::mood would read the snapshot already stored
    // instead of the values passed in.
    const std::string mood = voice->voice.mood(last_day, streak);
    return QString::fromStdString(voice->voice.line({mascot::VoiceContextKind::refresh, 0}, mood));
  };
}

}  // namespace travik::app
