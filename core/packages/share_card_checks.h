// Checks of the scheduling values a shared card brings from outside (share
// codes, archives), before the card is stored.
#pragma once

#include <optional>
#include <string>

#include "core/packages/share_payload.h"

namespace travik::packages {

// Why the card's scheduling cannot be trusted, or none: the state must be
// a card state, the due date empty or a real "YYYY-MM-DD" day, the ease
// factor 1.0 to 10.0, the interval 0 to 36500 days, the stability 0 to
// 1000000 and the difficulty 0 to 10, all finite.
std::optional<std::string> invalid_schedule_reason(const ShareCard& card);

// The card with its scheduling reset to a new card's (content kept).
ShareCard as_new_card(ShareCard card);

// The card type when it is one this program knows, else "basic".
std::string known_card_type(const std::string& card_type);

}  // namespace travik::packages
