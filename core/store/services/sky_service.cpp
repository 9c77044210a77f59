/*
 * Builds a snapshot of the sky by reading the matching card rows and the user's decay once, then
 * turning each row into one star. The recall figures come from srs::star_signal, while stability,
 * difficulty and lapses are copied from the row. All stars are measured at the same `now`.
 */
#include "core/store/services/sky_service.h"

#include <algorithm>

#include "core/srs/star_signal.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/services/elapsed_days.h"

namespace travik::store {

Result<std::vector<SkyStar>> SkyService::build_snapshot(std::string_view user_id,
                                                        const std::optional<std::string>& deck_id, int64_t now) const {
  auto rows = CardRepo(conn_).find_for_sky(user_id, deck_id);
  if (!rows) return fail(rows.error());
  double decay = PrefsRepo(conn_).decay_w20(user_id);

  std::vector<SkyStar> stars;
  stars.reserve(rows->size());
  for (SkyCardRow& row : *rows) {
    bool is_new = row.card_state == "new";
    // A card without a readable last review enters with 0 elapsed days.
    auto signal = srs::star_signal(is_new, row.stability, elapsed_days(row.last_review, now), decay);
    stars.push_back(SkyStar{
        .card_id = std::move(row.id),
        .deck_id = std::move(row.deck_id),
        .retrievability = signal.retrievability,
        .forgetting = signal.forgetting,
        .stability = row.stability,
        .difficulty = row.difficulty,
        .lapses = row.lapses,
        .is_new = is_new,
    });
  }
  return stars;
}

}  // namespace travik::store
