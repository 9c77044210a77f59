// Which of its five phases the explanation sheet shows, and the pieces that
// follow from it: the tutor-mode chip, the recall gate, the narration tiers
// of the waiting lines.
#pragma once

#include <span>
#include <string_view>

#include "app/ui/working/working_narration.h"

namespace travik::explanations {

enum class ExplainPhase { error, loading, streaming, chat, explanation };

struct ExplainState {
  bool has_error = false;
  bool is_explaining = false;
  bool has_streaming_text = false;
  bool show_chat = false;
};

// An error hides everything else; a running request shows its waiting view
// until the first fragment, then the growing text; the chat only once no
// explanation runs.
ExplainPhase explain_phase(const ExplainState& state);

// The modes in which the learner is asked to recall the answer first:
// "remediation" and "struggling" (any case).
bool is_gated_mode(std::string_view mode);
// The gate stands in for the text while it streams or is finished, until
// the learner passes it once.
bool reveal_gate_shows(std::string_view mode, bool body_revealed, ExplainPhase phase);
// The chip above the content: a profile with a headline, and no error.
bool tutor_chip_shows(ExplainPhase phase, bool has_profile, std::string_view headline);

// Seconds since the request started, while nothing has arrived yet.
std::span<const ui::WorkingNarration::Tier> loading_tiers();
// Seconds since the last fragment, while the text streams.
std::span<const ui::WorkingNarration::Tier> stall_tiers();

}  // namespace travik::explanations
