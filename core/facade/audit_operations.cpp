// Weak cards of a deck and of the whole library, found without a model.
#include "core/facade/travik_database.h"
#include "core/store/services/deck_audit_service.h"
#include "core/store/types/calendar.h"

namespace travik::facade {
namespace {

// Filled by position, so the values must follow the member order of FfiAuditCandidate.
std::vector<FfiAuditCandidate> to_ffi(const std::vector<store::AuditCandidate>& candidates) {
  std::vector<FfiAuditCandidate> out;
  out.reserve(candidates.size());
  for (const auto& c : candidates) {
    out.push_back({c.card_id, c.deck_id, c.front_excerpt, c.reason, c.lapses, c.retrievability});
  }
  return out;
}

}  // namespace

// The work is placed in the returned AiCall, so even an empty deck id is reported as that call's
// result. The lambda owns its strings and a shared reference to the database, so both stay valid
// however late it runs.
AiCall<FfiDeckAuditReport> TravikDatabase::audit_deck(std::string deck_id, std::string user_id) {
  return AiCall<FfiDeckAuditReport>([self = shared_from_this(), deck_id = std::move(deck_id),
                                     user_id = std::move(user_id)]() -> FfiResult<FfiDeckAuditReport> {
    if (deck_id.empty()) return ffi_fail(FfiError::invalid_input("deck_id cannot be empty"));
    return self->with_store([&](store::Connection conn) -> FfiResult<FfiDeckAuditReport> {
      // The clock is read inside the lambda: the audit is dated when it runs, not when it was
      // asked for.
      auto report = store::DeckAuditService(conn).audit_deck(deck_id, user_id, self->clock().unix_now_seconds());
      if (!report) return ffi_fail(FfiError::from(report.error()));
      return FfiDeckAuditReport{to_ffi(report->candidates), report->weak_count, report->total_cards};
    });
  });
}

// Built like audit_deck, but for all of the user's decks, and without a check of its argument.
AiCall<FfiWeakSpotsReport> TravikDatabase::get_weak_spots(std::string user_id) {
  return AiCall<FfiWeakSpotsReport>([self = shared_from_this(), user_id = std::move(user_id)]() {
    return self->with_store([&](store::Connection conn) -> FfiResult<FfiWeakSpotsReport> {
      auto report = store::DeckAuditService(conn).audit_library(user_id, self->clock().unix_now_seconds());
      if (!report) return ffi_fail(FfiError::from(report.error()));
      std::vector<FfiDeckWeakness> decks;
      // Nothing is sorted or cut here; the order and limits stated on FfiWeakSpotsReport come from
      // the service.
      for (const auto& d : report->weak_decks) decks.push_back({d.deck_id, d.deck_name, d.weak_count, d.total_cards});
      return FfiWeakSpotsReport{to_ffi(report->weak_cards), std::move(decks), report->leech_count,
                                report->total_cards_scanned};
    });
  });
}

}  // namespace travik::facade
