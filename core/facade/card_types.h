// The facade record of one page of a deck's card list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/facade/types.h"

namespace travik::facade {

// Cards in the order (created_at, id). `next_cursor` is set only when the
// page came back full; it is "<created_at>|<id>" of the page's last card and
// is passed back unchanged to ask for the following page.
struct FfiCardPage {
  std::vector<FfiCard> cards;
  std::optional<std::string> next_cursor;

  bool operator==(const FfiCardPage&) const = default;
};

}  // namespace travik::facade
