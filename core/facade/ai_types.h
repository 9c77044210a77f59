// The facade records of drafted cards and remediation proposals, and their
// conversions from and to the AI store's records. All conversions copy;
// none fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ai/remediation.h"
#include "core/ai/store/ai_records.h"
#include "core/ai/store/remediation_repo.h"

namespace travik::facade {

// A drafted card waiting in a deck's generation inbox.
struct FfiPendingCard {
  std::string id;
  std::string deck_id;
  std::string document_id;  // empty when the card came from no document
  std::string front_content;
  std::string back_content;
  std::string card_type;
  bool selected = true;
  std::string created_at;  // always empty: the inbox query does not read it

  bool operator==(const FfiPendingCard&) const = default;
};

enum class FfiRemediationDiagnosis { Atomicity, Interference, Ambiguity, Encoding };
enum class FfiProposedCardKind { New, RewriteOf };

struct FfiProposedCard {
  std::string front;
  std::string back;
  std::string card_type;
  FfiProposedCardKind kind = FfiProposedCardKind::New;

  bool operator==(const FfiProposedCard&) const = default;
};

// A pending rewrite proposal for a failing card; owner, status and
// resolution are not passed.
struct FfiRemediationProposal {
  std::string id;
  std::string card_id;
  std::string deck_id;
  FfiRemediationDiagnosis diagnosis = FfiRemediationDiagnosis::Atomicity;
  std::string trigger_reason;
  std::string rationale;
  std::vector<FfiProposedCard> cards;
  std::string source_model;
  std::string origin;
  std::string created_at;

  bool operator==(const FfiRemediationProposal&) const = default;
};

// Decided proposals of one diagnosis and outcome ("accepted", "edited",
// "rejected").
struct FfiRemediationOutcomeStat {
  std::string diagnosis;
  std::string outcome;
  std::int64_t count = 0;

  bool operator==(const FfiRemediationOutcomeStat&) const = default;
};

FfiPendingCard to_ffi(const ai::PendingCard& card);
FfiProposedCard to_ffi(const ai::ProposedCard& card);
FfiRemediationProposal to_ffi(const ai::RemediationProposalRow& row);
// An edited card from the application, for RemediationRepo::apply.
ai::ProposedCard from_ffi(const FfiProposedCard& card);

}  // namespace travik::facade
