// However long a quit's last work would take, the process ends within 3 s of
// the quit's start: a log-out or a shutdown gives it little more, and a
// learner who closed the window expects Travik gone. Armed when the quit
// begins (app_quit.h). The quit itself ends everything that waits outside
// the process, so the deadline only ever meets work that forgot to listen:
// such work is not waited for.
#pragma once

#include <chrono>
#include <memory>

namespace travik::facade {
class TravikDatabase;
}

namespace travik::app {

inline constexpr std::chrono::milliseconds kQuitDeadline{2500};
// How long a database write still under way at the deadline may take to
// finish before the process ends regardless.
inline constexpr std::chrono::milliseconds kQuitWritesGrace{300};

// If the process still runs `deadline` from now, it takes the lock of `db`
// when that is still open (so no write is cut in the middle; `db` is held
// weakly and may be null), waiting at most `writes_grace`, flushes the
// standard streams and ends at once with status 0, without running
// destructors. Watches on a thread of its own that nobody joins; the
// process's normal end takes it along.
void arm_quit_deadline(const std::shared_ptr<facade::TravikDatabase>& db,
                       std::chrono::milliseconds deadline = kQuitDeadline,
                       std::chrono::milliseconds writes_grace = kQuitWritesGrace);

}  // namespace travik::app
