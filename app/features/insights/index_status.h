// The knowledge-index build as the overview panel reports it: why the last
// run stopped, how one step ends the run, and which status chip shows.
// Pure functions; no Qt, no I/O.
#pragma once

#include <optional>
#include <string>

#include "core/facade/kb_index_types.h"

namespace travik::features::insights {

// `noModel`: no route can label cards (signed out, no local model server
// configured); the chip says what is needed.
enum class KbIndexHaltState { budgetReached, transientError, noModel, none };

// What the loop does after a step that succeeded: go on after the pause,
// or end with the given halt state.
struct StepVerdict {
  bool continues = false;
  KbIndexHaltState halt = KbIndexHaltState::none;

  bool operator==(const StepVerdict&) const = default;
};
// The halt reason exactly "budget" means the daily budget; any other reason,
// or a step that labelled nothing while cards remain, may pass.
StepVerdict step_verdict(const facade::FfiKbIndexStepResult& step);

struct StatusChip {
  enum class Kind { none, budget, retry, setup, progress, building };
  Kind kind = Kind::none;
  std::string text;
  std::string accessible_label;

  bool operator==(const StatusChip&) const = default;
};
// `available`: the route can index at all; where it cannot, nothing is
// promised (no progress, no retry): with `noModel` and cards left to index,
// the chip says what is needed instead.
StatusChip status_chip(KbIndexHaltState halt, const std::optional<facade::FfiKbIndexStatus>& status, bool running,
                       bool available);

}  // namespace travik::features::insights
