// The memory sky: every card of a user as a star whose brightness follows
// how well the card is remembered at a given moment. Reads only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::store {

struct SkyStar {
  std::string card_id;
  std::string deck_id;
  double retrievability = 0.0;  // recall probability now, 0..1
  double forgetting = 1.0;      // 0 while recall is certain, 1 at R <= 0.5
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t lapses = 0;
  bool is_new = false;

  bool operator==(const SkyStar&) const = default;
};

class SkyService {
 public:
  explicit SkyService(Connection conn) : conn_(conn) {}

  // One star per card of the user that is neither suspended nor buried, in
  // the store's row order; a deck id narrows it to that deck's own cards.
  // `now` is in Unix seconds.
  Result<std::vector<SkyStar>> build_snapshot(std::string_view user_id, const std::optional<std::string>& deck_id,
                                              int64_t now) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
