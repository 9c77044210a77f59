/*
 * Decides from plain values how an index build goes on and what its chip says. Both functions test
 * their cases in order and the first match wins, so moving a check changes the outcome.
 */
#include "index_status.h"

namespace travik::features::insights {

StepVerdict step_verdict(const facade::FfiKbIndexStepResult& step) {
  if (step.halt_reason) {
    return {false, *step.halt_reason == "budget" ? KbIndexHaltState::budgetReached : KbIndexHaltState::transientError};
  }
  // Tested before applied: a step with nothing left to do also applies 0 cards, and that is a
  // finished run, not an error.
  if (step.remaining == 0) return {false, KbIndexHaltState::none};
  if (step.applied == 0) return {false, KbIndexHaltState::transientError};
  return {true, KbIndexHaltState::none};
}

StatusChip status_chip(KbIndexHaltState halt, const std::optional<facade::FfiKbIndexStatus>& status, bool running,
                       bool available) {
  using Kind = StatusChip::Kind;
  if (halt == KbIndexHaltState::noModel) {
    // With 40 of 40 indexed no model is needed and the chip stays hidden; an unknown status still
    // asks for setup.
    if (status && status->indexed >= status->total) return {};
    return {Kind::setup, "Topics need an AI model \u2014 set one up",
            "Indexing needs an AI model. Sign in, or set up a local model server in AI provider settings."};
  }
  if (!available) return {};
  if (halt == KbIndexHaltState::budgetReached) {
    return {Kind::budget, "Daily AI budget reached \u2014 resumes tomorrow",
            "Daily AI budget reached. Indexing resumes tomorrow."};
  }
  if (halt == KbIndexHaltState::transientError) {
    return {Kind::retry, "Indexing paused \u2014 click to retry", "Indexing paused. Click to retry."};
  }
  if (status && status->indexed < status->total) {
    const std::string indexed = std::to_string(status->indexed);
    const std::string total = std::to_string(status->total);
    return {Kind::progress, "Indexing\u2026 " + indexed + "/" + total,
            "Indexing " + indexed + " of " + total + " cards"};
  }
  // Reached when the status is unknown or complete, so there are no counts to show.
  if (running) return {Kind::building, "Indexing\u2026", "Indexing your cards"};
  return {};
}

}  // namespace travik::features::insights
