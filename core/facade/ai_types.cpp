/*
 * Copies drafted cards and remediation proposals field by field into the facade's records, and an
 * edited card back the other way. A proposal's diagnosis and cards pass through their own
 * conversions. The records are filled by position, so the values must follow the order in which
 * the members are declared; two swapped strings would still compile.
 */
#include "core/facade/ai_types.h"

namespace travik::facade {

namespace {

FfiRemediationDiagnosis to_ffi(ai::RemediationDiagnosis diagnosis) {
  switch (diagnosis.value()) {
    case ai::RemediationDiagnosis::Atomicity: return FfiRemediationDiagnosis::Atomicity;
    case ai::RemediationDiagnosis::Interference: return FfiRemediationDiagnosis::Interference;
    case ai::RemediationDiagnosis::Ambiguity: return FfiRemediationDiagnosis::Ambiguity;
    case ai::RemediationDiagnosis::Encoding: return FfiRemediationDiagnosis::Encoding;
  }
  // Reached only by a value that none of the cases names, which then counts as Atomicity.
  return FfiRemediationDiagnosis::Atomicity;
}

}  // namespace

FfiPendingCard to_ffi(const ai::PendingCard& card) {
  return FfiPendingCard{card.id,
                        card.deck_id,
                        card.document_id.value_or(""),
                        card.front_content,
                        card.back_content,
                        card.card_type,
                        card.selected,
                        ""};
}

FfiProposedCard to_ffi(const ai::ProposedCard& card) {
  return FfiProposedCard{
      card.front, card.back, card.card_type,
      card.kind == ai::ProposedCardKind::RewriteOf ? FfiProposedCardKind::RewriteOf : FfiProposedCardKind::New};
}

FfiRemediationProposal to_ffi(const ai::RemediationProposalRow& row) {
  // The `{}` holds the place of `cards`, the seventh member, ahead of `source_model`; the loop
  // below fills it.
  FfiRemediationProposal proposal{
      row.id, row.card_id,      row.deck_id, to_ffi(row.diagnosis), row.trigger_reason, row.rationale,
      {},     row.source_model, row.origin,  row.created_at};
  for (const ai::ProposedCard& card : row.cards) proposal.cards.push_back(to_ffi(card));
  return proposal;
}

ai::ProposedCard from_ffi(const FfiProposedCard& card) {
  return ai::ProposedCard{
      card.front, card.back, card.card_type,
      card.kind == FfiProposedCardKind::RewriteOf ? ai::ProposedCardKind::RewriteOf : ai::ProposedCardKind::New};
}

}  // namespace travik::facade
