/*
 * Checks the conversions between the AI layer's records and their facade forms. Each test builds a
 * record by hand and compares the converted one as a whole, so a field that is dropped or swapped
 * on the way fails the test. No database or server takes part. Absent optional values come out as
 * empty texts, and enum values as their facade counterparts.
 */
#include "core/facade/ai_types.h"

#include <gtest/gtest.h>

namespace travik::facade {
namespace {

TEST(AiFacadeRecords, APendingCardWithoutDocumentHasEmptyTextsForDocumentAndTime) {
  ai::PendingCard card{"p", "local", "d", std::nullopt, "F", "B", "cloze", false};
  // The user id "local" has no place in the facade card. The missing document id and the time the
  // card was built without both become "".
  EXPECT_EQ(to_ffi(card), (FfiPendingCard{"p", "d", "", "F", "B", "cloze", false, ""}));
  card.document_id = "doc";
  EXPECT_EQ(to_ffi(card).document_id, "doc");
}

TEST(AiFacadeRecords, AProposalKeepsItsCardsInOrderWithTheirKinds) {
  ai::RemediationProposalRow row;
  row.id = "p";
  row.user_id = "local";
  row.card_id = "c";
  row.deck_id = "d";
  row.diagnosis = ai::RemediationDiagnosis::Interference;
  row.trigger_reason = "low_retrievability";
  row.rationale = "why";
  row.cards = {{"a", "b", "basic", ai::ProposedCardKind::RewriteOf}, {"c", "", "cloze", ai::ProposedCardKind::New}};
  row.status = ai::ProposalStatus::Generated;
  row.source_model = "m";
  row.origin = "lapse_remediation";
  row.created_at = "2026-01-01 00:00:00";
  EXPECT_EQ(to_ffi(row), (FfiRemediationProposal{"p",
                                                 "c",
                                                 "d",
                                                 FfiRemediationDiagnosis::Interference,
                                                 "low_retrievability",
                                                 "why",
                                                 {{"a", "b", "basic", FfiProposedCardKind::RewriteOf},
                                                  {"c", "", "cloze", FfiProposedCardKind::New}},
                                                 "m",
                                                 "lapse_remediation",
                                                 "2026-01-01 00:00:00"}));
  // The way back has to rebuild the same card, including its kind, or an accepted proposal would
  // differ from the stored one.
  EXPECT_EQ(from_ffi({"a", "b", "basic", FfiProposedCardKind::RewriteOf}), row.cards[0]);
}

}  // namespace
}  // namespace travik::facade
