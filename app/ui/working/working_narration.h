#pragma once

#include <optional>
#include <span>
#include <string>

namespace travik::ui {

// The narration of a long job: a line whose text changes as the job takes
// longer, one time tier after another.
struct WorkingNarration {
  // One time tier of the narration line.
  struct Tier {
    double after = 0;  // seconds elapsed from which the text shows
    std::string text;
    bool isWarning = false;
    friend bool operator==(const Tier&, const Tier&) = default;
  };
};

// Index of the tier to show: scanning from the last tier back, the first
// whose threshold is reached. None when no tier qualifies.
std::optional<std::size_t> current_narration_tier(std::span<const WorkingNarration::Tier> tiers,
                                                  double elapsed_seconds);

// "59s", "1m 0s", "62m 5s": whole seconds, no hours, no leading zeros.
std::string elapsed_badge_text(double seconds);

// The streaming caret blinks 0.53 s on, 0.53 s off, in step across the
// whole application because it depends only on the clock. The argument is
// seconds since 2001-01-01 00:00:00 UTC.
std::string streaming_caret_glyph(double seconds_since_reference, bool reduce_motion);

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

// The placeholder line of a loading text: a line `width_fraction` of the
// offered width, and a band 0.6 of the line sweeping across it, at
// x = (w + b) * phase - b (phase 0: just before the line, 1: just after).
struct SkeletonBand {
  double line_width = 0;
  double band_width = 0;
  double band_x = 0;
  friend bool operator==(const SkeletonBand&, const SkeletonBand&) = default;
};
SkeletonBand skeleton_band(double offered_width, double width_fraction, double phase);

enum class StepState { done, inProgress, pending };
StepState working_step_state(long long index, long long active_index);

}  // namespace travik::ui
