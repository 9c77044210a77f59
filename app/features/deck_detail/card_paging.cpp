/*
 * Does the page arithmetic for the card list, with pages counted from 1 and slices as half-open
 * index ranges.
 */
#include "card_paging.h"

#include <algorithm>

namespace travik::features::deck_detail {

int total_pages(std::int64_t card_count) {
  if (card_count <= 0) return 1;
  const auto per_page = static_cast<std::int64_t>(kCardsPerPage);
  return static_cast<int>((card_count + per_page - 1) / per_page);
}

PageSlice page_slice(std::size_t fetched, int current_page) {
  // A page below 1 starts at `fetched`, so the unsigned multiplication never sees a negative
  // number and the first page is shown instead.
  const std::size_t start = current_page >= 1 ? static_cast<std::size_t>(current_page - 1) * kCardsPerPage : fetched;
  if (current_page >= 1 && start < fetched) return {start, std::min(start + kCardsPerPage, fetched), current_page};
  return {0, std::min(kCardsPerPage, fetched), 1};
}

bool next_page_needs_fetch(std::size_t fetched, int current_page) {
  // With 120 cards fetched, page 2 needs no fetch (100 < 120) but page 3 does (150 >= 120). The
  // deck's total plays no part.
  return static_cast<std::size_t>(std::max(current_page, 0)) * kCardsPerPage >= fetched;
}

}  // namespace travik::features::deck_detail
