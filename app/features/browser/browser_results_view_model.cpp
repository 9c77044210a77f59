/*
 * Stores the rows of the last search along with a ready-made QML map for each, and shows one page
 * of them at a time. set_rows replaces rows, maps and page together; turning a page afterwards
 * just takes another slice of the maps. Rows and maps must stay in the same order and of the same
 * length, because the page span is computed from one and applied to the other.
 */
#include "browser_results_view_model.h"

#include <algorithm>

#include "browser_paging.h"
#include "browser_qt_values.h"
#include "browser_texts.h"

namespace travik::features::browser {

BrowserResultsViewModel::BrowserResultsViewModel(QObject* parent) : QObject(parent) {}

QString BrowserResultsViewModel::count_text() const { return q(browser::count_text(rows_.size(), truncated_)); }

int BrowserResultsViewModel::total_pages() const { return browser::total_pages(rows_.size()); }

QVariantList BrowserResultsViewModel::paginated_cards() const {
  // Pages move only within 1..totalPages and every search returns to page 1,
  // so a page past the end (shown as the first) does not last.
  const auto span = browser::page_span(rows_.size(), current_page_);
  // Page 3 of 120 rows spans 100 to 120, so this takes 20 maps from position 100.
  return card_maps_.mid(qsizetype(span.begin), qsizetype(span.end - span.begin));
}

// The pointer refers into rows_, so it must not be kept beyond the next set_rows.
const BrowserCard* BrowserResultsViewModel::row(const std::string& card_id) const {
  const auto it = std::ranges::find(rows_, card_id, &BrowserCard::id);
  return it == rows_.end() ? nullptr : &*it;
}

std::vector<std::string> BrowserResultsViewModel::loaded_ids() const {
  std::vector<std::string> ids;
  ids.reserve(rows_.size());
  for (const auto& row : rows_) ids.push_back(row.id);
  return ids;
}

void BrowserResultsViewModel::set_rows(std::vector<BrowserCard> rows, bool truncated) {
  rows_ = std::move(rows);
  truncated_ = truncated;
  card_maps_.clear();
  card_maps_.reserve(qsizetype(rows_.size()));
  for (const auto& row : rows_) card_maps_.append(row_map(row));
  // Assigned directly because set_page emits nothing when the page is already 1. The page's cards
  // notify through pageChanged, so that signal has to go out for new rows in any case.
  current_page_ = 1;
  emit cardsChanged();
  emit pageChanged();
}

// Does no range check of its own: the callers pass 1 or a page from next_page or previous_page. At
// either end those return the current page, and nothing is emitted.
void BrowserResultsViewModel::set_page(int page) {
  if (page == current_page_) return;
  current_page_ = page;
  emit pageChanged();
}

void BrowserResultsViewModel::nextPage() { set_page(browser::next_page(current_page_, rows_.size())); }
void BrowserResultsViewModel::previousPage() { set_page(browser::previous_page(current_page_)); }

}  // namespace travik::features::browser
