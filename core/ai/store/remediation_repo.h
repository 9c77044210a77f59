// Staged rewrite proposals for failing cards in `remediation_proposals`:
// stored as the model gave them, listed while pending, then applied (cards
// rewritten and added in one transaction) or rejected. Every operation is
// limited to the rows of one user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/ai/remediation.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

class ProposalStatus {
 public:
  enum Value { Generated, Accepted, Edited, Rejected };

  constexpr ProposalStatus(Value value) : value_(value) {}  // NOLINT: implicit by design
  // Exactly "GENERATED", "ACCEPTED", "EDITED" or "REJECTED"; anything else is
  // InvalidInput "Unknown remediation status: {text}".
  static Result<ProposalStatus> from_str(std::string_view text);
  const char* as_str() const;
  constexpr Value value() const { return value_; }
  bool operator==(const ProposalStatus&) const = default;

 private:
  Value value_;
};

struct RemediationProposalRow {
  std::string id;
  std::string user_id;
  std::string card_id;
  std::string deck_id;
  RemediationDiagnosis diagnosis = RemediationDiagnosis::Atomicity;
  std::string trigger_reason;  // "lapse_threshold" or "low_retrievability"
  std::string rationale;
  std::vector<ProposedCard> cards;
  ProposalStatus status = ProposalStatus::Generated;
  std::string source_model;
  std::string origin;
  std::string created_at;  // "YYYY-MM-DD HH:MM:SS" UTC
};

struct OutcomeCount {
  std::string diagnosis;
  std::string outcome;  // "accepted", "edited" or "rejected"
  std::int64_t count = 0;

  bool operator==(const OutcomeCount&) const = default;
};

struct NewProposal {
  std::string id;
  std::string user_id;
  std::string card_id;
  std::string deck_id;
  RemediationDiagnosis diagnosis = RemediationDiagnosis::Atomicity;
  std::string trigger_reason;
  std::string rationale;
  std::vector<ProposedCard> cards;
  std::string source_model;
  std::string origin;
};

class RemediationRepo {
 public:
  explicit RemediationRepo(store::Connection conn) : conn_(conn) {}

  // Stores the proposal as GENERATED. The card and deck must exist and the
  // deck must belong to the proposal's user (NotFound "Deck" otherwise);
  // constraint violations are database errors.
  Status insert(const NewProposal& proposal) const;

  // The user's GENERATED proposals of a card (or all of them), newest
  // first. A stored row that cannot be read fails the whole list.
  Result<std::vector<RemediationProposalRow>> find_pending_for_card(std::string_view card_id,
                                                                    std::string_view user_id) const;
  Result<std::vector<RemediationProposalRow>> find_pending_for_user(std::string_view user_id) const;

  // Writes the proposal's cards (or `edited_cards` when given, even empty)
  // in one transaction, front and back cleaned by sanitize_card_html: a
  // rewrite_of card overwrites the failing card's texts (its updated time
  // canonical), a new card is added to the proposal's deck as a fresh card
  // due today ("YYYY-MM-DD", created and updated canonical); cards with a
  // blank front are skipped. Resolves the proposal as EDITED or
  // ACCEPTED and returns the number of new cards. NotFound
  // "RemediationProposal" for an id the user has no proposal under;
  // InvalidInput "Proposal {id} already resolved" for a resolved one. Must
  // not be called inside another transaction. `now` (UTC) is the time the
  // cards and the proposal are stamped with; "today" is its day.
  Result<std::uint32_t> apply(std::string_view proposal_id, std::string_view user_id,
                              const std::optional<std::vector<ProposedCard>>& edited_cards,
                              const CivilDateTime& now) const;

  // Marks the user's proposal REJECTED at `now` (UTC) while it is pending;
  // anything else is left alone and is no error.
  Status reject(std::string_view proposal_id, std::string_view user_id, const CivilDateTime& now) const;

  // Resolved proposals counted per (diagnosis, outcome), of one user or of
  // all users, ordered by diagnosis then outcome.
  Result<std::vector<OutcomeCount>> outcome_stats(const std::optional<std::string>& user_id) const;

 private:
  store::Connection conn_;
};

// The stored JSON of a proposal's cards: a compact array of objects with the
// keys front, back, card_type, kind in that order.
std::string proposed_cards_json(const std::vector<ProposedCard>& cards);
// The reverse: "front" required; back "", card_type "basic" and kind "new"
// when missing. The error is the reader's message.
std::expected<std::vector<ProposedCard>, std::string> parse_proposed_cards_json(std::string_view text);

}  // namespace travik::ai
