/*
 * Works out page counts, row ranges and page steps from a row count and a page number, without
 * keeping any state.
 */
#include "browser_paging.h"

#include <algorithm>

namespace travik::features::browser {

int total_pages(size_t row_count) {
  // Adding 49 before dividing rounds up: 120 rows give 169 / 50 = 3 pages, and 100 rows give 149 /
  // 50 = 2.
  const size_t pages = (row_count + kCardsPerPage - 1) / kCardsPerPage;
  return static_cast<int>(std::max<size_t>(pages, 1));
}

PageSpan page_span(size_t row_count, int page) {
  if (row_count == 0) return {};
  // A page below 1 is treated as starting past the end, which avoids converting a negative offset
  // to an unsigned size. It then falls back to the first page below.
  const size_t first = page >= 1 ? static_cast<size_t>(page - 1) * kCardsPerPage : row_count;
  if (first >= row_count) return {0, std::min<size_t>(kCardsPerPage, row_count), page != 1};
  return {first, std::min(first + kCardsPerPage, row_count), false};
}

int next_page(int page, size_t row_count) { return page < total_pages(row_count) ? page + 1 : page; }

int previous_page(int page) { return page >= 2 ? page - 1 : page; }

}  // namespace travik::features::browser
