// A plugin registry step around an operation whose own work is done or
// goes on without the plugins. Its failure (the registry's lock is
// poisoned) never turns into the operation's: the operation still reports
// its own result, as the registry can no longer be reached, and the
// failure goes to standard error, the core's log.
#pragma once

#include <cstdio>
#include <string>

namespace travik::facade {

// `step` says what was skipped ("plugin \"x\": reload", "after-review tap").
template <class Outcome>
void report_registry_step(const Outcome& outcome, const std::string& step) {
  if (outcome) return;
  std::fprintf(stderr, "%s skipped: %s\n", step.c_str(), outcome.error().display().c_str());
}

}  // namespace travik::facade
