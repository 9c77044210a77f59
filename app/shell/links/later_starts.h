// What later starts of Travik hand the one already running (see
// single_instance.h): the links and files they were opened with, the
// reminders their timers brought, a click on a reminder they showed; and
// the desktop search's question whether the app lock is open.
#pragma once

namespace travik::app {

class SingleInstance;
class TravikApp;

// From now on `app` takes what later starts hand `instance`.
void take_later_starts(SingleInstance& instance, TravikApp& app);

}  // namespace travik::app
