/*
 * Derives what the sheet shows from plain values and keeps no state of its own. The phase comes
 * first, by fixed priority; the recall gate and the tutor chip are then decided from that phase.
 * The narration tiers are constant tables handed out as spans.
 */
#include "explain_phase.h"

#include <array>
#include <cctype>

namespace travik::explanations {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, so each char is made unsigned
    // first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Thresholds rise from entry to entry; keep that order when adding one.
const std::array<ui::WorkingNarration::Tier, 4> kLoadingTiers{{
    {0.4, "Reading your card", false},
    {2.5, "Thinking about the clearest way to explain this", false},
    {8, "Still working — this one's taking a moment", false},
    {20, "Taking longer than usual. You can cancel and try again.", true},
}};

const std::array<ui::WorkingNarration::Tier, 2> kStallTiers{{
    {3, "Waiting for the next part…", false},
    {12, "The connection is slow. Cancel keeps what you have so far.", true},
}};

}  // namespace

ExplainPhase explain_phase(const ExplainState& state) {
  if (state.has_error) return ExplainPhase::error;
  // Chosen before show_chat is looked at, so an open chat gives way while an explanation runs.
  if (state.is_explaining) return state.has_streaming_text ? ExplainPhase::streaming : ExplainPhase::loading;
  return state.show_chat ? ExplainPhase::chat : ExplainPhase::explanation;
}

bool is_gated_mode(std::string_view mode) {
  return equals_ignoring_case(mode, "remediation") || equals_ignoring_case(mode, "struggling");
}

bool reveal_gate_shows(std::string_view mode, bool body_revealed, ExplainPhase phase) {
  if (body_revealed || !is_gated_mode(mode)) return false;
  // While loading there is no text to hide yet, and chat and error show other content.
  return phase == ExplainPhase::streaming || phase == ExplainPhase::explanation;
}

bool tutor_chip_shows(ExplainPhase phase, bool has_profile, std::string_view headline) {
  return phase != ExplainPhase::error && has_profile && !headline.empty();
}

std::span<const ui::WorkingNarration::Tier> loading_tiers() { return kLoadingTiers; }
std::span<const ui::WorkingNarration::Tier> stall_tiers() { return kStallTiers; }

}  // namespace travik::explanations
