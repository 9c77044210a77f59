// The drafts awaiting review as the staging area holds them: what a job
// puts there and the pictures read and change. The staging area implements
// it; a test of a part that uses it gives a fake.
#pragma once

#include <string>
#include <vector>

#include "core/facade/ai_types.h"

namespace travik::features::generate {

class StagedDrafts {
 public:
  virtual ~StagedDrafts() = default;

  // The drafts, in the order shown.
  virtual const std::vector<facade::FfiPendingCard>& pending_records() const = 0;
  // The drafts become `cards` (a job's drafts, or none).
  virtual void replace(std::vector<facade::FfiPendingCard> cards) = 0;
  // The staged draft `card_id` now has `back` as stored; false when it is
  // no longer staged.
  virtual bool set_back(const std::string& card_id, const std::string& back) = 0;
};

}  // namespace travik::features::generate
