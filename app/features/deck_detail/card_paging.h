// Paging of the deck's card list: 50 cards a page, fetched from the core a
// page at a time as the user moves forward, and served from the cards
// already fetched otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace travik::features::deck_detail {

inline constexpr std::size_t kCardsPerPage = 50;

// max(1, ⌈card_count / 50⌉): 0 → 1, 50 → 1, 51 → 2, 120 → 3.
int total_pages(std::int64_t card_count);

// The cards of one page, as indices into the fetched cards, and the page
// number the screen should show.
struct PageSlice {
  std::size_t begin = 0;
  std::size_t end = 0;
  int page = 1;  // `current_page`, or 1 when it pointed past the fetched cards
};

// The slice of `current_page` (from 1) over `fetched` cards. A page past the
// fetched cards (a failed fetch, a deletion that shortened the list) is
// repaired: the first page is shown and named.
PageSlice page_slice(std::size_t fetched, int current_page);

// Whether moving from `current_page` to the next page needs a fetch first.
bool next_page_needs_fetch(std::size_t fetched, int current_page);

}  // namespace travik::features::deck_detail
