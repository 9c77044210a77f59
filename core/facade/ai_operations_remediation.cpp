// Remediation of failing cards: the candidate test, a proposal from the
// review-loop model, and the user's decision on it. Every operation acts
// only on the user's own cards and proposals.

#include "core/ai/card_context.h"
#include "core/ai/remediation.h"
#include "core/ai/remediation_prompts.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/ai/store/remediation_candidate.h"
#include "core/ai/store/remediation_repo.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/uuid.h"

namespace travik::facade {
namespace {

// Recorded as the origin of each proposal that generate_remediation_proposal stores.
constexpr const char* kOrigin = "lapse_remediation";

// The ownership check behind both the candidate test and the proposal. When the lookup finds
// nothing for this user the answer is not_found, which does not tell whether the card exists for
// someone else.
Result<Card> users_card(store::Connection conn, const std::string& card_id, const std::string& user_id) {
  auto card = store::CardRepo(conn).find_by_id_for_user(card_id, user_id);
  if (!card) return fail(card.error());
  if (!*card) return fail(TravikError::not_found("Card", card_id));
  return std::move(**card);
}

// Owns its card and texts, so it remains usable after the database is released and while the model
// is being waited for.
struct RemediationRequest {
  Card card;
  std::string trigger_reason;
  std::string user_message;
};

// The card's trigger and the user message; a card that is not a candidate
// is refused, so no proposal ever names a reason that did not hold.
// `now_unix` is the current time, in seconds since the Unix epoch.
Result<RemediationRequest> read_request(store::Connection conn, const std::string& card_id, const std::string& user_id,
                                        int64_t now_unix) {
  auto card = users_card(conn, card_id, user_id);
  if (!card) return fail(card.error());
  auto inputs = ai::build_remediation_inputs(conn, *card, user_id, now_unix);
  if (!inputs) return fail(inputs.error());
  const auto trigger = ai::remediation_trigger(*inputs);
  // Refusing here, before the reviews and the deck are read, spares that work for a card that does
  // not qualify.
  if (!trigger) return fail(TravikError::invalid_input("Card " + card_id + " is not a remediation candidate"));
  // This lookup goes by card id alone, without the user, so users_card must have succeeded before
  // it.
  auto reviews = store::ReviewRepo(conn).find_by_card_chronological(card_id);
  if (!reviews) return fail(reviews.error());
  auto deck_cards = store::CardRepo(conn).find_by_deck(card->deck_id);
  if (!deck_cards) return fail(deck_cards.error());
  const std::string history = ai::build_review_history_block(*reviews, card->lapses);
  const std::string siblings = ai::build_sibling_context(*card, *deck_cards);
  // The message has to be built before the next line moves the card away, since it reads the
  // card's front and back.
  std::string message = ai::build_remediation_user_content(card->front_content, card->back_content, history, siblings);
  return RemediationRequest{std::move(*card), std::string(*trigger), std::move(message)};
}

// Inserts the proposal and then reads it back among the card's pending ones, so the caller
// receives the row as the store holds it rather than the values that were sent.
Result<std::optional<FfiRemediationProposal>> store_proposal(store::Connection conn, const ai::NewProposal& proposal) {
  ai::RemediationRepo repo(conn);
  if (auto stored = repo.insert(proposal); !stored) return fail(stored.error());
  auto pending = repo.find_pending_for_card(proposal.card_id, proposal.user_id);
  if (!pending) return fail(pending.error());
  for (const auto& row : *pending) {
    // A card can have several pending proposals; the id made for this one picks it out.
    if (row.id == proposal.id) return std::optional<FfiRemediationProposal>(to_ffi(row));
  }
  // The insert succeeded but the row is not among the pending ones: this is a success without a
  // proposal, not an error.
  return std::optional<FfiRemediationProposal>();
}

std::vector<FfiRemediationProposal> to_ffi_proposals(const std::vector<ai::RemediationProposalRow>& rows) {
  std::vector<FfiRemediationProposal> proposals;
  proposals.reserve(rows.size());
  for (const auto& row : rows) proposals.push_back(to_ffi(row));
  return proposals;
}

}  // namespace

// Applies the same inputs and trigger as read_request, but calls no model. A card that is not
// found gives an error rather than false.
AiCall<bool> TravikDatabase::is_card_remediation_candidate(std::string card_id, std::string user_id) {
  return AiCall<bool>([self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id)]() {
    return self->with_store([&](store::Connection conn) -> FfiResult<bool> {
      auto card = users_card(conn, card_id, user_id);
      if (!card) return ffi_fail(FfiError::from(card.error()));
      auto inputs = ai::build_remediation_inputs(conn, *card, user_id, self->clock().unix_now_seconds());
      if (!inputs) return ffi_fail(FfiError::from(inputs.error()));
      return ai::remediation_trigger(*inputs).has_value();
    });
  });
}

// Runs in three steps: read the request from the store, wait for the model, store the proposal.
// The two store steps are separate with_store calls, so the wait in between does not hold the
// database. The card may change meanwhile; the proposal keeps the deck and trigger reason of the
// first read.
AiCall<std::optional<FfiRemediationProposal>> TravikDatabase::generate_remediation_proposal(
    std::string card_id, std::string user_id, FfiAiProviderConfig config) {
  return AiCall<std::optional<FfiRemediationProposal>>(
      [self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id),
       config = std::move(config)]() -> FfiResult<std::optional<FfiRemediationProposal>> {
        auto request = self->with_store([&](store::Connection conn) {
          return lift(read_request(conn, card_id, user_id, self->clock().unix_now_seconds()));
        });
        // A card that is no candidate stops here, before a provider is prepared or a model asked.
        if (!request) return ffi_fail(request.error());
        auto prepared = prepare_review_loop_provider(config, usage_recorder(self, config), self->ai_http_options());
        if (!prepared) return ffi_fail(prepared.error());
        const std::vector<ai::LlmMessage> messages{{"system", std::string(ai::REMEDIATION_SYSTEM_PROMPT), {}},
                                                   {"user", request->user_message, {}}};
        auto reply = ai::AiRuntime::process().call_blocking(
            [&] { return prepared->provider->chat_json(prepared->call, messages); });
        if (!reply) return ffi_fail(FfiError::from(reply.error()));
        auto parsed = ai::parse_remediation_response(reply->content);
        // A reply that cannot be parsed gives an empty optional and stores nothing. Callers must
        // tell this apart from an error, which is what a failed model call returns.
        if (!parsed) return std::optional<FfiRemediationProposal>();
        // The id is made here, not by the store, because store_proposal needs it to find the row
        // again. The fields are filled by position, and several neighbours are strings, so a wrong
        // order would still compile. The model recorded is the one requested in the call.
        const ai::NewProposal proposal{
            new_uuid_v4(),           user_id,           card_id,       request->card.deck_id, parsed->diagnosis,
            request->trigger_reason, parsed->rationale, parsed->cards, prepared->call.model,  kOrigin};
        return self->with_store([&](store::Connection conn) { return lift(store_proposal(conn, proposal)); });
      });
}

AiCall<int32_t> TravikDatabase::apply_remediation(std::string proposal_id, std::string user_id,
                                                  std::optional<std::vector<FfiProposedCard>> edited_cards) {
  return AiCall<int32_t>([self = shared_from_this(), proposal_id = std::move(proposal_id), user_id = std::move(user_id),
                          edited_cards = std::move(edited_cards)]() {
    // Stays unset when the user sent no edits. An edited list that is present but empty is passed
    // on as an empty list, so the two cases remain distinct for apply. The conversion is done
    // before the database is entered.
    std::optional<std::vector<ai::ProposedCard>> edits;
    if (edited_cards) {
      edits.emplace();
      for (const auto& card : *edited_cards) edits->push_back(from_ffi(card));
    }
    return self->with_store([&](store::Connection conn) -> FfiResult<int32_t> {
      // The user id goes along with the proposal id, so the repository can confine the change to
      // the user's own proposals.
      auto added = ai::RemediationRepo(conn).apply(proposal_id, user_id, edits, self->clock().utc_now());
      if (!added) return ffi_fail(FfiError::from(added.error()));
      // The number returned by apply is narrowed to the 32-bit type of the interface.
      return static_cast<int32_t>(*added);
    });
  });
}

AiCall<void> TravikDatabase::reject_remediation(std::string proposal_id, std::string user_id) {
  return AiCall<void>(
      [self = shared_from_this(), proposal_id = std::move(proposal_id), user_id = std::move(user_id)]() {
        return self->with_store([&](store::Connection conn) {
          // The rejection has no value to convert, so lift passes on just success or the error.
          return lift(ai::RemediationRepo(conn).reject(proposal_id, user_id, self->clock().utc_now()));
        });
      });
}

AiCall<std::vector<FfiRemediationProposal>> TravikDatabase::fetch_pending_remediations(std::string card_id,
                                                                                       std::string user_id) {
  return AiCall<std::vector<FfiRemediationProposal>>(
      [self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id)]() {
        return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiRemediationProposal>> {
          auto rows = ai::RemediationRepo(conn).find_pending_for_card(card_id, user_id);
          if (!rows) return ffi_fail(FfiError::from(rows.error()));
          // No pending proposals give an empty list, not an error.
          return to_ffi_proposals(*rows);
        });
      });
}

// The same listing as fetch_pending_remediations, but over the user's cards instead of a single
// one.
AiCall<std::vector<FfiRemediationProposal>> TravikDatabase::fetch_pending_remediations_for_user(std::string user_id) {
  return AiCall<std::vector<FfiRemediationProposal>>([self = shared_from_this(), user_id = std::move(user_id)]() {
    return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiRemediationProposal>> {
      auto rows = ai::RemediationRepo(conn).find_pending_for_user(user_id);
      if (!rows) return ffi_fail(FfiError::from(rows.error()));
      return to_ffi_proposals(*rows);
    });
  });
}

// The user is optional here, unlike in the other operations, and an unset one is handed to the
// repository as it is.
AiCall<std::vector<FfiRemediationOutcomeStat>> TravikDatabase::remediation_outcome_stats(
    std::optional<std::string> user_id) {
  return AiCall<std::vector<FfiRemediationOutcomeStat>>([self = shared_from_this(), user_id = std::move(user_id)]() {
    return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiRemediationOutcomeStat>> {
      auto rows = ai::RemediationRepo(conn).outcome_stats(user_id);
      if (!rows) return ffi_fail(FfiError::from(rows.error()));
      std::vector<FfiRemediationOutcomeStat> stats;
      // The loop variable is a non-const reference so that both strings can be moved out of the
      // rows, which are not used again.
      for (auto& row : *rows) stats.push_back({std::move(row.diagnosis), std::move(row.outcome), row.count});
      return stats;
    });
  });
}

}  // namespace travik::facade
