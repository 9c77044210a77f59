// Measures start-up when the environment variable TRAVIK_STARTUP_PROBE is
// set: prints the time to the first frame the window presents (from main()
// and from the start of the process, loading of shared libraries included)
// with the resident memory at that moment, and the same for the first frame
// after start-up has finished (`state` no longer loading: the screen the
// learner can use); with the value "quit" the application then settles for
// two seconds, prints its peak resident memory and ends.
// TRAVIK_SCREENSHOT=<file.png> saves an image of the window shortly after
// the first frame and ends the application.
#pragma once

#include <QElapsedTimer>
#include <QQuickWindow>

namespace travik::app {

class AppState;

void install_startup_probe(QQuickWindow* window, const QElapsedTimer& since_start, AppState& state);
// Only the first frame's line, for a window shown before the main one (the
// notice of earlier_instance_notice.h).
void install_first_frame_report(QQuickWindow* window, const QElapsedTimer& since_start);
// Resident memory of this process in kilobytes (0 when unknown).
long resident_kilobytes();
// The highest resident memory of this process so far, in kilobytes.
long peak_resident_kilobytes();
// Milliseconds since the kernel started this process (-1 when unknown).
long long milliseconds_since_process_start();

}  // namespace travik::app
