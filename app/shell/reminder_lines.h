// The reminders' texts: the mascot's lines in the mood the widget snapshot
// suggests (the last review day and the streak), picked afresh for each
// reminder so each context's history moves on.
#pragma once

#include "app/system/reminder_service.h"

namespace travik::app {

struct ReminderLines {
  system::ReminderService::Lines line;
  system::ReminderService::MilestoneLines milestone_line;
};

// The history of picks lives in `settings_file`.
ReminderLines mascot_reminder_lines(const QString& settings_file);

}  // namespace travik::app
