#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/ui/backgrounds/background_preset.h"

namespace travik::ui {

// "constellation-loop-1920x1080.mp4" for a live preset; empty for the others.
QString loop_video_file_name(BackgroundPreset preset);

// Folders that may hold the loop videos, in the order they are searched:
// "AnimatedBackgrounds" beside the executable (the build tree), then
// <prefix>/share/travik/AnimatedBackgrounds (an installed program).
QStringList default_loop_video_dirs();

// Path of a live preset's video in the first folder that has it; nothing for
// a static preset or when no folder holds the file.
std::optional<QString> find_loop_video(BackgroundPreset preset, const QStringList& dirs);

}  // namespace travik::ui
