// Client-side pages of the browser's result: 50 rows a page, counted from 1.
#pragma once

#include <cstddef>

namespace travik::features::browser {

inline constexpr int kCardsPerPage = 50;

// Rows divided by 50, rounded up; never below 1.
int total_pages(size_t row_count);

struct PageSpan {
  size_t begin = 0;
  size_t end = 0;           // one past the last row shown
  bool reset_page = false;  // the page lay past the rows: show page 1 and go back to it
};

// Page `page` holds rows [(page-1)*50, min(page*50, rows)). A page starting at
// or past the end shows the first page and asks for a reset, unless there are
// no rows at all (an empty page, no reset).
PageSpan page_span(size_t row_count, int page);

int next_page(int page, size_t row_count);
int previous_page(int page);

}  // namespace travik::features::browser
