/*
 * Owns the browser's filters and runs the search they describe. A setter changes filters_, emits
 * filtersChanged, and then either loads at once or, for search text, starts the debounce timer
 * that calls load(). The load works on a worker from a copy of the filters: deck names if they are
 * unknown, then the index lookup if needed, then the card search. Back on the main thread,
 * apply_loaded passes decks to the lookups and rows to the results.
 */
#include "browser_search_view_model.h"

#include <optional>
#include <string>
#include <vector>

#include "app/shell/links/browse_handoff_map.h"
#include "browser_card.h"
#include "browser_qt_values.h"
#include "browser_texts.h"

namespace travik::features::browser {

namespace {

constexpr int kSearchDebounceMs = 300;

}  // namespace

// What one search brings back from the worker: the cards, and the decks
// when the deck names were still unknown (absent: not asked, or the read
// failed, as `decks_failure` says).
struct BrowserSearchViewModel::Loaded {
  std::vector<facade::FfiCard> cards;
  std::optional<std::vector<DeckEntry>> decks;
  std::optional<QString> decks_failure;
};

BrowserSearchViewModel::BrowserSearchViewModel(BrowserRoute& route, BrowserResultsViewModel& results,
                                               BrowserLookupsViewModel& lookups, QObject* parent)
    : QObject(parent), route_(route), results_(results), lookups_(lookups) {
  // One pause in typing leads to one search; a repeating timer would keep loading.
  debounce_.setSingleShot(true);
  debounce_.setInterval(kSearchDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, &BrowserSearchViewModel::load);
}

QString BrowserSearchViewModel::search_query() const { return q(filters_.search_query); }
QString BrowserSearchViewModel::selected_state() const { return q(filters_.selected_state); }
QString BrowserSearchViewModel::selected_deck_id() const { return q(filters_.selected_deck_id); }
QString BrowserSearchViewModel::sort_by() const { return q(filters_.sort_by); }
QString BrowserSearchViewModel::sort_label() const { return q(browser::sort_label(filters_.sort_by)); }
QString BrowserSearchViewModel::sort_accessibility_value() const {
  return q(browser::sort_accessibility_value(filters_.sort_by, filters_.sort_desc));
}
QString BrowserSearchViewModel::special_filter() const { return q(filters_.special_filter.value_or("")); }
QString BrowserSearchViewModel::topic_filter() const { return q(filters_.topic_filter.value_or("")); }
QString BrowserSearchViewModel::question_type_filter() const { return q(filters_.question_type_filter.value_or("")); }
QStringList BrowserSearchViewModel::selected_tag_ids() const {
  // The ids come out in the set's sorted order, not in the order the user picked them.
  return q_list({filters_.selected_tag_ids.begin(), filters_.selected_tag_ids.end()});
}
int BrowserSearchViewModel::active_filter_count() const { return browser::active_filter_count(filters_); }
QString BrowserSearchViewModel::filter_accessibility_value() const {
  return q(browser::filter_accessibility_value(active_filter_count()));
}
int BrowserSearchViewModel::handoff_count() const {
  return filters_.card_id_filter ? int(filters_.card_id_filter->size()) : 0;
}
QString BrowserSearchViewModel::handoff_chip_text() const {
  return filters_.card_id_filter ? q(browser::handoff_chip_text(filters_.card_id_filter->size())) : QString();
}
QString BrowserSearchViewModel::capitalized(const QString& text) const { return q(browser::capitalized(s(text))); }

// Emits just when the value changes, so a load started while another is running causes no extra
// signal.
void BrowserSearchViewModel::set_loading(bool loading) {
  if (loading == is_loading_) return;
  is_loading_ = loading;
  emit loadingChanged();
}

void BrowserSearchViewModel::load() {
  if (!route_.has_core()) return;
  // filters_ already holds any text still waiting for the debounce, so this load covers it and the
  // timer would only repeat the search.
  debounce_.stop();
  set_loading(true);
  // The old rows stay until the new ones arrive, but they go back to page 1 right away.
  results_.show_first_page();
  // The worker needs its own copy, because the user can change filters_ on the main thread while
  // the search runs.
  const BrowserFilters filters = filters_;
  const bool need_names = lookups_.deck_names().empty();
  // A newer load makes an older one's outcome change nothing. Rows from outdated filters are thus
  // not shown, and the loading state lasts until the newest load has finished.
  route_.run_load<Loaded>(
      [core = route_.pinned_core(), user = route_.user_id(), filters, need_names]() -> app::Outcome<Loaded> {
        Loaded loaded;
        if (need_names) {
          // A failure leaves the names unknown; the next search tries again.
          auto decks = core->decks(user);
          if (decks)
            loaded.decks = std::move(*decks);
          else
            loaded.decks_failure = q(decks.error());
        }
        std::optional<std::vector<std::string>> restriction;
        if (browser::needs_index_lookup(filters)) {
          // Left absent unless the special filter is "formula", so a topic lookup does not ask for
          // formula cards one way or the other.
          std::optional<bool> formula;
          if (filters.special_filter == "formula") formula = true;
          auto ids = core->index_card_ids(user, filters.topic_filter, filters.question_type_filter, formula);
          if (!ids) return std::unexpected(q(ids.error()));
          // Set even when the lookup found no cards. search_request then gets an empty list, which
          // is different from having no restriction.
          restriction = std::move(*ids);
        }
        auto cards = core->search_cards(user, browser::search_request(filters, restriction));
        if (!cards) return std::unexpected(q(cards.error()));
        loaded.cards = std::move(*cards);
        return loaded;
      },
      [this](Loaded& loaded) { apply_loaded(loaded); },
      [this](const QString&) {
        // Clears the rows so that results of earlier filters do not stand under the new ones. The
        // success step does not run after a failure, so loading has to end here too.
        results_.set_rows({}, false);
        set_loading(false);
      });
}

void BrowserSearchViewModel::apply_loaded(Loaded& loaded) {
  if (loaded.decks_failure) {
    route_.log_error("[browser] the deck names could not be read: " + *loaded.decks_failure,
                     "BrowserSearchViewModel::load");
  }
  // The decks must be stored before the rows are built below, because the rows get their deck
  // names from the lookups. An empty list is not passed on; the names stay empty and the next
  // search asks again.
  if (loaded.decks && !loaded.decks->empty()) lookups_.set_decks(std::move(*loaded.decks));
  auto result = browser::loaded_rows(loaded.cards, lookups_.deck_names());
  results_.set_rows(std::move(result.rows), result.truncated);
  set_loading(false);
}

// The common step after a user's own change: the new filters should search all cards again, not
// just the handed-over ones. Callers change filters_ first, so listeners see the finished state.
void BrowserSearchViewModel::user_changed_filters() {
  filters_.card_id_filter.reset();
  emit filtersChanged();
}

void BrowserSearchViewModel::setSearchQuery(const QString& text) {
  // Setting the same text again keeps handed-over cards in force and starts no search.
  if (s(text) == filters_.search_query) return;
  filters_.search_query = s(text);
  user_changed_filters();
  // Starting a running timer restarts it: changes at 0, 100 and 200 ms lead to one search at about
  // 500 ms.
  debounce_.start();
}

void BrowserSearchViewModel::setSelectedState(const QString& state) {
  if (s(state) == filters_.selected_state) return;
  filters_.selected_state = s(state);
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::setSort(const QString& raw_key) {
  // An unknown key stops here with no signal and no search. A valid one keeps the handed-over
  // cards, since sorting changes their order and not which cards are wanted.
  if (!browser::apply_sort(filters_, s(raw_key))) return;
  emit filtersChanged();
  load();
}

void BrowserSearchViewModel::toggleTag(const QString& tag_id) {
  browser::toggle_tag(filters_, s(tag_id));
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::setSpecialFilter(const QString& value) {
  // An empty value removes the filter. Setting the current value again is not filtered out, so it
  // searches once more.
  filters_.special_filter = optional_text(value);
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::setDeckFilter(const QString& deck_id) {
  filters_.selected_deck_id = s(deck_id);
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::setTopicFilter(const QString& value) {
  filters_.topic_filter = optional_text(value);
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::setQuestionTypeFilter(const QString& value) {
  filters_.question_type_filter = optional_text(value);
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::clearFilters() {
  // This already drops the handed-over ids, so emitting the signal is all that remains before the
  // load.
  browser::clear_popover_filters(filters_);
  emit filtersChanged();
  load();
}

void BrowserSearchViewModel::clearHandoff() {
  // With no handed-over cards the result would not change, so no search is started.
  if (!filters_.card_id_filter) return;
  user_changed_filters();
  load();
}

void BrowserSearchViewModel::applyBrowseFilter(const QVariantMap& filter) {
  const auto handoff = app::handoff_from_map(filter);
  // A map that yields no hand-off leaves the filters and the current results untouched.
  if (!handoff) return;
  const bool now = browser::apply_handoff(filters_, *handoff);
  // Emitted directly, because user_changed_filters would drop the card ids that the hand-off has
  // just set.
  emit filtersChanged();
  if (now)
    load();
  else
    debounce_.start();
}

}  // namespace travik::features::browser
