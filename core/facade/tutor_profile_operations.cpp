// Tutor profiles of a card and of a deck, for the explanation and deck
// screens; synchronous, under the database mutex.
#include "core/ai/store/tutor_service.h"
#include "core/facade/travik_database.h"

namespace travik::facade {
namespace {

// Maps by name rather than by cast, so the two enums need not list their modes in the same order.
// With no default case, a compiler that warns on unhandled enumerators can point out a newly added
// mode; at run time it would come out as Neutral.
FfiTutorMode to_ffi(srs::TutorMode mode) {
  switch (mode) {
    case srs::TutorMode::Remediation: return FfiTutorMode::Remediation;
    case srs::TutorMode::Struggling: return FfiTutorMode::Struggling;
    case srs::TutorMode::Consolidating: return FfiTutorMode::Consolidating;
    case srs::TutorMode::Confirming: return FfiTutorMode::Confirming;
    case srs::TutorMode::Neutral: break;
  }
  return FfiTutorMode::Neutral;
}

FfiTutorProfile to_ffi(const ai::TutorProfile& p) {
  const auto& s = p.signals;
  // Filled by position, so the order must follow the field declarations in FfiTutorProfile.
  // Swapping neighbours of one type, such as stability and difficulty, still compiles.
  return {p.card_id, to_ffi(p.mode),   s.retrievability,      s.elapsed_days,  s.stability, s.difficulty,
          s.lapses,  s.lapse_velocity, s.recent_again_streak, s.is_leech != 0, p.headline};
}

}  // namespace

FfiResult<FfiTutorProfile> TravikDatabase::get_tutor_profile(const std::string& card_id, const std::string& user_id,
                                                             int64_t now_unix) {
  // The return type is spelled out because the two returns, a failure and a plain profile, have
  // different types and deduction would fail.
  return with_store([&](store::Connection conn) -> FfiResult<FfiTutorProfile> {
    auto profile = ai::TutorService(conn).build_profile(card_id, user_id, now_unix);
    if (!profile) return ffi_fail(FfiError::from(profile.error()));
    return to_ffi(*profile);
  });
}

FfiResult<FfiDeckStruggleProfile> TravikDatabase::get_deck_struggle_profile(const std::string& deck_id,
                                                                            const std::string& user_id,
                                                                            int64_t now_unix) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiDeckStruggleProfile> {
    auto p = ai::TutorService(conn).deck_struggle_profile(deck_id, user_id, now_unix);
    if (!p) return ffi_fail(FfiError::from(p.error()));
    // Five counts of one type sit side by side here, so only their order ties each to its mode.
    return FfiDeckStruggleProfile{
        p->deck_id,          p->remediation_count, p->struggling_count, p->consolidating_count,
        p->confirming_count, p->neutral_count,     p->hardest_card_ids};
  });
}

}  // namespace travik::facade
