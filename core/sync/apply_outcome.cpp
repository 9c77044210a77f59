/*
 * Files one row's outcome in the report: written rows are only counted, while skipped, deleted and
 * lost ones keep their ids.
 */
#include "core/sync/apply_outcome.h"

namespace travik::sync {

void count_outcome(ApplyReport& report, const std::string& id, Outcome outcome) {
  if (outcome == Outcome::Written) ++report.applied;
  if (outcome == Outcome::Skipped) report.skipped.push_back(id);
  if (outcome == Outcome::DeletedHere) report.deleted_here.push_back(id);
  if (outcome == Outcome::Lost) report.lost.push_back(id);
}

}  // namespace travik::sync
