// The mascot's lines outside the window: the reminders' texts, in the mood
// the widget snapshot suggests (the last review day and the streak), and the
// widget snapshot's own line of the moment. Each is picked afresh, so each
// context's history moves on.
#pragma once

#include "app/clock/app_clock.h"
#include "app/system/reminder_service.h"
#include "app/system/widget_snapshot_writer.h"

namespace travik::app {

struct ReminderLines {
  system::ReminderService::Lines line;
  system::ReminderService::MilestoneLines milestone_line;
};

// The history of picks lives in `settings_file`; the lines follow the
// clock's local time.
ReminderLines mascot_reminder_lines(const QString& settings_file, AppClock clock);

// The snapshot's line: the "refresh" context in the mood of the day and
// streak being written, at the clock's local time.
system::WidgetSnapshotWriter::MessageSource mascot_widget_line(const QString& settings_file, AppClock clock);

}  // namespace travik::app
