#include "browser_view_model.h"

#include <algorithm>

#include "app/shell/links/browse_handoff_map.h"
#include "browser_paging.h"
#include "browser_qt_values.h"
#include "browser_selection.h"
#include "browser_texts.h"
#include "facade_browser_core.h"

namespace travik::features {

using browser::BrowserCard;
using browser::BrowserCore;
using browser::CoreResult;
using browser::optional_text;
using browser::q;
using browser::q_list;
using browser::row_map;
using browser::s;
using browser::sort_by_name;
using browser::tag_maps;

namespace {

constexpr int kSearchDebounceMs = 300;

}  // namespace

// What one load brings back from the worker.
struct BrowserViewModel::Loaded {
  std::vector<facade::FfiCard> cards;
  std::optional<std::vector<browser::DeckEntry>> decks;
};

BrowserViewModel::BrowserViewModel(QObject* parent) : AsyncViewModel(parent) {
  debounce_.setSingleShot(true);
  debounce_.setInterval(kSearchDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, &BrowserViewModel::load);
}

BrowserViewModel::BrowserViewModel(std::shared_ptr<BrowserCore> core, QThreadPool* pool,
                                   app::NotificationCenter* events, QObject* parent)
    : AsyncViewModel(parent, pool), core_([core = std::move(core)] { return core; }) {
  debounce_.setSingleShot(true);
  debounce_.setInterval(kSearchDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, &BrowserViewModel::load);
  listen(events);
}

void BrowserViewModel::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  use_pools_of(services);
  if (services) {
    // The facade is read here, on the main thread, and the worker keeps
    // that handle for its call.
    core_ = [source = services->core_source()] {
      std::shared_ptr<facade::TravikDatabase> db = source ? source() : nullptr;
      return std::make_shared<browser::FacadeBrowserCore>([db] { return db; });
    };
    listen(services->events());
  }
  emit servicesChanged();
}

void BrowserViewModel::listen(app::NotificationCenter* events) {
  disconnect(events_connection_);
  events_ = events;
  if (!events) return;
  events_connection_ = connect(events, &app::NotificationCenter::posted, this, [this](const QString& name) {
    namespace names = app::notification_name;
    if (name == names::deckMutated || name == names::deckImported) set_decks({});
    if (name == names::cardMutated || name == names::deckMutated || name == names::deckImported ||
        name == names::cardsApproved) {
      load();
    }
  });
}

// ---- the search ----

QString BrowserViewModel::search_query() const { return q(filters_.search_query); }
QString BrowserViewModel::selected_state() const { return q(filters_.selected_state); }
QString BrowserViewModel::selected_deck_id() const { return q(filters_.selected_deck_id); }
QString BrowserViewModel::sort_by() const { return q(filters_.sort_by); }
QString BrowserViewModel::sort_label() const { return q(browser::sort_label(filters_.sort_by)); }
QString BrowserViewModel::sort_accessibility_value() const {
  return q(browser::sort_accessibility_value(filters_.sort_by, filters_.sort_desc));
}
QString BrowserViewModel::special_filter() const { return q(filters_.special_filter.value_or("")); }
QString BrowserViewModel::topic_filter() const { return q(filters_.topic_filter.value_or("")); }
QString BrowserViewModel::question_type_filter() const { return q(filters_.question_type_filter.value_or("")); }
QStringList BrowserViewModel::selected_tag_ids() const {
  return q_list({filters_.selected_tag_ids.begin(), filters_.selected_tag_ids.end()});
}
int BrowserViewModel::active_filter_count() const { return browser::active_filter_count(filters_); }
QString BrowserViewModel::filter_accessibility_value() const {
  return q(browser::filter_accessibility_value(active_filter_count()));
}
int BrowserViewModel::handoff_count() const {
  return filters_.card_id_filter ? int(filters_.card_id_filter->size()) : 0;
}
QString BrowserViewModel::handoff_chip_text() const {
  return filters_.card_id_filter ? q(browser::handoff_chip_text(filters_.card_id_filter->size())) : QString();
}

void BrowserViewModel::load() {
  if (!core_) return;
  debounce_.stop();
  if (!is_loading_) {
    is_loading_ = true;
    emit loadingChanged();
  }
  set_error({});
  set_page(1);
  const browser::BrowserFilters filters = filters_;
  const bool need_names = deck_names_.empty();
  run_load<Loaded>(
      [core = pinned_core(), user = user_id(), filters, need_names]() -> app::Outcome<Loaded> {
        Loaded loaded;
        if (need_names) {
          // A failure leaves the names empty; the next load tries again.
          if (auto decks = core->decks(user)) loaded.decks = std::move(*decks);
        }
        std::optional<std::vector<std::string>> restriction;
        if (browser::needs_index_lookup(filters)) {
          std::optional<bool> formula;
          if (filters.special_filter == "formula") formula = true;
          auto ids = core->index_card_ids(user, filters.topic_filter, filters.question_type_filter, formula);
          if (!ids) return std::unexpected(q(ids.error()));
          restriction = std::move(*ids);
        }
        auto cards = core->search_cards(user, browser::search_request(filters, restriction));
        if (!cards) return std::unexpected(q(cards.error()));
        loaded.cards = std::move(*cards);
        return loaded;
      },
      [this](Loaded& loaded) { apply_loaded(loaded); },
      [this](const QString&) {
        set_rows({}, false);
        is_loading_ = false;
        emit loadingChanged();
      });
}

void BrowserViewModel::apply_loaded(Loaded& loaded) {
  if (loaded.decks && !loaded.decks->empty()) set_decks(std::move(*loaded.decks));
  auto result = browser::loaded_rows(loaded.cards, deck_names_);
  set_rows(std::move(result.rows), result.truncated);
  is_loading_ = false;
  emit loadingChanged();
}

void BrowserViewModel::set_rows(std::vector<BrowserCard> rows, bool truncated) {
  rows_ = std::move(rows);
  truncated_ = truncated;
  card_maps_.clear();
  card_maps_.reserve(qsizetype(rows_.size()));
  for (const auto& row : rows_) card_maps_.append(row_map(row));
  if (browser::intersect_selection(selected_, loaded_ids())) emit selectionChanged();
  // A clean open card shows what was stored; unsaved edits stay as they are.
  if (const auto* row = active_row()) buffers_.open(row->id, row->front, row->back);
  set_page(1);
  emit cardsChanged();
  emit pageChanged();
  emit editorChanged();
}

void BrowserViewModel::set_decks(std::vector<browser::DeckEntry> decks) {
  decks_ = std::move(decks);
  deck_names_.clear();
  for (const auto& deck : decks_) deck_names_[deck.id] = deck.name;
  emit decksChanged();
}

void BrowserViewModel::user_changed_filters() {
  filters_.card_id_filter.reset();
  emit filtersChanged();
}

void BrowserViewModel::setSearchQuery(const QString& text) {
  if (s(text) == filters_.search_query) return;
  filters_.search_query = s(text);
  user_changed_filters();
  debounce_.start();
}

void BrowserViewModel::setSelectedState(const QString& state) {
  if (s(state) == filters_.selected_state) return;
  filters_.selected_state = s(state);
  user_changed_filters();
  load();
}

void BrowserViewModel::setSort(const QString& raw_key) {
  if (!browser::apply_sort(filters_, s(raw_key))) return;
  emit filtersChanged();
  load();
}

void BrowserViewModel::toggleTag(const QString& tag_id) {
  browser::toggle_tag(filters_, s(tag_id));
  user_changed_filters();
  load();
}

void BrowserViewModel::setSpecialFilter(const QString& value) {
  filters_.special_filter = optional_text(value);
  user_changed_filters();
  load();
}

void BrowserViewModel::setDeckFilter(const QString& deck_id) {
  filters_.selected_deck_id = s(deck_id);
  user_changed_filters();
  load();
}

void BrowserViewModel::setTopicFilter(const QString& value) {
  filters_.topic_filter = optional_text(value);
  user_changed_filters();
  load();
}

void BrowserViewModel::setQuestionTypeFilter(const QString& value) {
  filters_.question_type_filter = optional_text(value);
  user_changed_filters();
  load();
}

void BrowserViewModel::clearFilters() {
  browser::clear_popover_filters(filters_);
  emit filtersChanged();
  load();
}

void BrowserViewModel::clearHandoff() {
  if (!filters_.card_id_filter) return;
  user_changed_filters();
  load();
}

void BrowserViewModel::applyBrowseFilter(const QVariantMap& filter) {
  const auto handoff = app::handoff_from_map(filter);
  if (!handoff) return;
  const bool now = browser::apply_handoff(filters_, *handoff);
  emit filtersChanged();
  if (now)
    load();
  else
    debounce_.start();
}

void BrowserViewModel::set_page(int page) {
  if (page == current_page_) return;
  current_page_ = page;
  emit pageChanged();
}

QString BrowserViewModel::count_text() const { return q(browser::count_text(rows_.size(), truncated_)); }

int BrowserViewModel::total_pages() const { return browser::total_pages(rows_.size()); }

QVariantList BrowserViewModel::paginated_cards() const {
  // Pages move only within 1..totalPages and every load returns to page 1,
  // so a page past the end (shown as the first) does not last.
  const auto span = browser::page_span(rows_.size(), current_page_);
  return card_maps_.mid(qsizetype(span.begin), qsizetype(span.end - span.begin));
}

void BrowserViewModel::nextPage() { set_page(browser::next_page(current_page_, rows_.size())); }
void BrowserViewModel::previousPage() { set_page(browser::previous_page(current_page_)); }

void BrowserViewModel::loadTagsIfNeeded() {
  if (has_loaded_tags_ || !core_) return;
  has_loaded_tags_ = true;
  // A failure is logged, not shown, and not retried for the life of the screen.
  run_action<CoreResult<std::vector<facade::FfiTag>>>(
      [core = pinned_core(), user = user_id()]() -> app::Outcome<CoreResult<std::vector<facade::FfiTag>>> {
        return core->tags(user);
      },
      [this](CoreResult<std::vector<facade::FfiTag>>& tags) {
        if (!tags) {
          log_info("[browser] loadTagsIfNeeded failed: " + q(tags.error()), "loadTagsIfNeeded()");
          return;
        }
        sort_by_name(*tags);
        available_tags_ = std::move(*tags);
        emit tagsChanged();
      });
}

void BrowserViewModel::loadKbStatusIfNeeded() {
  if (has_loaded_index_ || !core_) return;
  has_loaded_index_ = true;
  run_action<CoreResult<browser::IndexNames>>(
      [core = pinned_core(), user = user_id()]() -> app::Outcome<CoreResult<browser::IndexNames>> {
        auto names = core->index_names(user);
        if (names) {
          std::ranges::sort(names->topics);
          std::ranges::sort(names->question_types);
        }
        return names;
      },
      [this](CoreResult<browser::IndexNames>& names) {
        if (!names) {
          log_info("[browser] loadKbStatusIfNeeded failed: " + q(names.error()), "loadKbStatusIfNeeded()");
          return;
        }
        index_ = std::move(*names);
        emit indexChanged();
      });
}

void BrowserViewModel::log_info(const QString& message, const QString& context) const {
  if (services_ && services_->logger()) services_->logger()->info(message, context);
}

QString BrowserViewModel::tagName(const QString& tag_id) const {
  const auto it = std::ranges::find(available_tags_, s(tag_id), &facade::FfiTag::id);
  return it == available_tags_.end() ? QStringLiteral("Tag") : q(it->name);
}

QStringList BrowserViewModel::filteredTopics(const QString& query) const {
  return q_list(browser::filter_topics(index_.topics, s(query)));
}

QVariantList BrowserViewModel::available_tags() const { return tag_maps(available_tags_); }
QStringList BrowserViewModel::topic_names() const { return q_list(index_.topics); }
QStringList BrowserViewModel::question_type_names() const { return q_list(index_.question_types); }

}  // namespace travik::features
