// The short sound effects of the application, synthesised from code so the
// output is the same on every run: 16-bit mono samples at a given rate,
// each starting and ending in silence (no click when played or cut off).
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace travik::ui::tools {

struct SoundClip {
  QString file_name;  // "<resource name>.wav"
  std::vector<qint16> samples;
};

// sfx_cardFlip (a soft swish), sfx_correct (two rising notes),
// sfx_incorrect (a low falling buzz), sfx_streakMilestone (a quick
// arpeggio), sfx_sessionComplete (a warm chord), sfx_achievementUnlock (an
// arpeggio with a shimmer), travik_notif_welcome (two bell strokes) and
// sfx_purchaseConfirm (two bright coin notes).
std::vector<SoundClip> sound_effect_clips(int rate);

}  // namespace travik::ui::tools
