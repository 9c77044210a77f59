#include "app/shell/reminder_lines.h"

#include <QDateTime>
#include <memory>

#include "app/mascot/logic/mascot_voice.h"
#include "app/mascot/quick/settings_voice_history.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::app {
namespace {

CivilDateTime local_now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {{d.year(), d.month(), d.day()}, t.hour(), t.minute(), t.second(), 0};
}

struct Voice {
  explicit Voice(const QString& settings_file) : history(settings_file), voice(&local_now, history) {}

  // Without a snapshot: a learner who never reviewed.
  std::string mood() const {
    const auto snapshot = widgets::read_snapshot();
    std::optional<std::string> last_day;
    if (snapshot && snapshot->last_review_date) last_day = snapshot->last_review_date->toStdString();
    return voice.mood(last_day, snapshot ? snapshot->streak : 0);
  }
  QString line(const mascot::VoiceContext& context) {
    return QString::fromStdString(voice.line(context, mood()));
  }

  mascot::SettingsVoiceHistory history;
  mascot::MascotVoice voice;
};

mascot::VoiceContextKind context_of(system::ReminderKind kind) {
  switch (kind) {
    case system::ReminderKind::daily_reminder: return mascot::VoiceContextKind::reminder;
    case system::ReminderKind::streak_at_risk: return mascot::VoiceContextKind::at_risk;
    case system::ReminderKind::pile_up: return mascot::VoiceContextKind::pile_up;
  }
  return mascot::VoiceContextKind::reminder;
}

}  // namespace

ReminderLines mascot_reminder_lines(const QString& settings_file) {
  auto voice = std::make_shared<Voice>(settings_file);
  return {[voice](system::ReminderKind kind) { return voice->line({context_of(kind), 0}); },
          [voice](int64_t days) { return voice->line({mascot::VoiceContextKind::milestone, days}); }};
}

}  // namespace travik::app
