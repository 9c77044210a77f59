// The mascot's one-line messages for notifications and the widget: a mood
// from the last review day, the streak and the hour, and a line from a
// fixed bank by context and mood, seeded by the day and steering away from
// the last two lines handed out for the same context. Qt-free: the clock
// and the history store are injected.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/calendar.h"

namespace travik::mascot {

enum class VoiceContextKind : uint8_t { refresh, reminder, at_risk, pile_up, milestone };

struct VoiceContext {
  VoiceContextKind kind = VoiceContextKind::refresh;
  int64_t milestone_days = 0;  // for `milestone` only
};

// "refresh", "reminder", "atRisk", "pileUp", "milestone".
std::string_view history_name(VoiceContextKind kind);
// "mascotVoiceHistory.<history name>".
std::string history_key(VoiceContextKind kind);

// Where the last picks live, newest first. A stored value that is not a
// list of texts reads as empty.
class VoiceHistoryStore {
 public:
  virtual ~VoiceHistoryStore() = default;
  virtual std::vector<std::string> read(const std::string& key) = 0;
  virtual void write(const std::string& key, const std::vector<std::string>& lines) = 0;
};

inline constexpr size_t kVoiceHistoryLength = 2;

class MascotVoice {
 public:
  using Clock = std::function<CivilDateTime()>;  // local wall-clock time

  MascotVoice(Clock clock, VoiceHistoryStore& history) : clock_(std::move(clock)), history_(history) {}

  // "hopeful", "worried", "watching", "happy" or "celebrating". Days are
  // counted as calendar days between the two local dates.
  std::string mood(const std::optional<std::string>& last_review_day, int64_t streak) const;

  // A line for the context and mood; recorded in the context's history when
  // its bank has three lines or more.
  std::string line(const VoiceContext& context, std::string_view mood);

 private:
  Clock clock_;
  VoiceHistoryStore& history_;
};

// The sum of the text's Unicode scalar values (invalid UTF-8 bytes count as
// themselves).
int64_t scalar_sum(std::string_view text);

}  // namespace travik::mascot
