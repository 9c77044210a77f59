// Measures start-up: prints the time from process start to the first frame
// the window presents and the resident memory at that moment, when the
// environment variable TRAVIK_STARTUP_PROBE is set; with the value "quit"
// the application then ends. TRAVIK_SCREENSHOT=<file.png> saves an image of
// the window shortly after the first frame and ends the application.
#pragma once

#include <QElapsedTimer>
#include <QQuickWindow>

namespace travik::app {

void install_startup_probe(QQuickWindow* window, const QElapsedTimer& since_start);
// Resident memory of this process in kilobytes (0 when unknown).
long resident_kilobytes();

}  // namespace travik::app
