#include "browser_view_model.h"

#include <QCollator>
#include <algorithm>

#include "browser_paging.h"
#include "browser_selection.h"
#include "browser_texts.h"
#include "facade_browser_core.h"

namespace travik::features {

using browser::BrowserCard;
using browser::BrowserCore;
using browser::CoreResult;

namespace {

constexpr int kSearchDebounceMs = 300;

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

QStringList q_list(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(qsizetype(texts.size()));
  for (const auto& text : texts) list.append(q(text));
  return list;
}

std::optional<std::string> optional_text(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return s(text);
}

QVariantMap row_map(const BrowserCard& card) {
  QVariantList runs;
  QString title;
  for (const auto& run : card.title) {
    runs.append(QVariantMap{{"text", q(run.text)}, {"highlighted", run.highlighted}});
    title += q(run.text);
  }
  return {{"id", q(card.id)},
          {"front", q(card.front)},
          {"back", q(card.back)},
          {"deckName", q(card.deck_name)},
          {"cardState", q(card.card_state)},
          {"cardType", q(card.card_type)},
          {"flag", card.flag},
          {"bookmarked", card.bookmarked},
          {"suspended", card.suspended},
          {"titleRuns", runs},
          {"title", title},
          {"subtitle", q(card.subtitle.value_or(""))},
          {"hasSubtitle", card.subtitle.has_value()}};
}

QVariantList tag_maps(const std::vector<facade::FfiTag>& tags) {
  QVariantList list;
  for (const auto& tag : tags) list.append(QVariantMap{{"id", q(tag.id)}, {"name", q(tag.name)}});
  return list;
}

// By name, case-insensitive and by the user's locale.
void sort_by_name(std::vector<facade::FfiTag>& tags) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::ranges::stable_sort(tags, [&collator](const facade::FfiTag& a, const facade::FfiTag& b) {
    return collator.compare(q(a.name), q(b.name)) < 0;
  });
}

}  // namespace

// What one load brings back from the worker.
struct BrowserViewModel::Loaded {
  std::vector<facade::FfiCard> cards;
  std::optional<std::map<std::string, std::string>> deck_names;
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
    if (name == names::deckMutated || name == names::deckImported) deck_names_.clear();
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
          if (auto names = core->deck_names(user)) loaded.deck_names = std::move(*names);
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
  if (loaded.deck_names && !loaded.deck_names->empty()) deck_names_ = std::move(*loaded.deck_names);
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
  using Kind = browser::BrowseHandoff::Kind;
  browser::BrowseHandoff handoff;
  if (filter.contains("cardIds")) {
    handoff.kind = Kind::CardIds;
    for (const auto& id : filter.value("cardIds").toStringList()) handoff.ids.push_back(s(id));
  } else if (filter.contains("cardId")) {
    handoff = {Kind::CardId, s(filter.value("cardId").toString()), {}};
  } else if (filter.contains("topic")) {
    handoff = {Kind::Topic, s(filter.value("topic").toString()), {}};
  } else if (filter.contains("questionType")) {
    handoff = {Kind::QuestionType, s(filter.value("questionType").toString()), {}};
  } else if (filter.contains("deck")) {
    handoff = {Kind::Deck, s(filter.value("deck").toString()), {}};
  } else if (filter.contains("query")) {
    handoff = {Kind::Query, s(filter.value("query").toString()), {}};
  } else if (filter.value("formula").toBool()) {
    handoff.kind = Kind::Formula;
  } else {
    return;
  }
  const bool now = browser::apply_handoff(filters_, handoff);
  emit filtersChanged();
  if (now) load();
  else debounce_.start();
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

// ---- the multi-selection ----

std::vector<std::string> BrowserViewModel::loaded_ids() const {
  std::vector<std::string> ids;
  ids.reserve(rows_.size());
  for (const auto& row : rows_) ids.push_back(row.id);
  return ids;
}

QStringList BrowserViewModel::selected_cards() const {
  return q_list(browser::visible_selection(selected_, loaded_ids()));
}

QVariantList BrowserViewModel::selection_tags() const { return tag_maps(selection_tags_); }

void BrowserViewModel::setMultiSelectMode(bool on) {
  if (on == multi_select_) return;
  multi_select_ = on;
  if (!on) selected_.clear();
  emit selectionChanged();
}

void BrowserViewModel::toggleSelection(const QString& card_id) {
  const std::string id = s(card_id);
  if (!selected_.erase(id)) {
    if (std::ranges::find(rows_, id, &BrowserCard::id) == rows_.end()) return;
    selected_.insert(id);
  }
  emit selectionChanged();
}

void BrowserViewModel::selectAll() {
  const auto ids = loaded_ids();
  selected_ = std::set<std::string>(ids.begin(), ids.end());
  emit selectionChanged();
}

void BrowserViewModel::cancelSelection() {
  selected_.clear();
  multi_select_ = false;
  emit selectionChanged();
}

void BrowserViewModel::set_action_error(const QString& text) {
  if (text == action_error_) return;
  action_error_ = text;
  emit actionErrorChanged();
}

void BrowserViewModel::loadSelectionTags() {
  if (!core_) return;
  const auto ids = browser::visible_selection(selected_, loaded_ids());
  if (ids.empty()) {
    selection_tags_.clear();
    emit selectionTagsChanged();
    return;
  }
  run_action<std::vector<facade::FfiTag>>(
      [core = pinned_core(), ids]() -> app::Outcome<std::vector<facade::FfiTag>> {
        std::map<std::string, facade::FfiTag> by_id;
        // A failed read leaves the union empty; nothing to show for it.
        if (auto tags = core->card_tags(ids)) {
          for (const auto& [card, card_tags] : *tags) {
            for (const auto& tag : card_tags) by_id[tag.id] = tag;
          }
        }
        std::vector<facade::FfiTag> united;
        for (auto& [id, tag] : by_id) united.push_back(std::move(tag));
        return united;
      },
      [this](std::vector<facade::FfiTag>& tags) {
        sort_by_name(tags);
        selection_tags_ = std::move(tags);
        emit selectionTagsChanged();
      });
}

void BrowserViewModel::run_bulk(
    std::function<CoreResult<void>(BrowserCore&, const std::vector<std::string>&)> call, bool clears_selection_tags,
    bool deletes) {
  if (!core_) return;
  const auto ids = browser::visible_selection(selected_, loaded_ids());
  if (ids.empty()) return;
  set_action_error({});
  // A failure travels as the value, so `error` stays the load's alone.
  run_action<std::optional<QString>>(
      [core = pinned_core(), ids, call = std::move(call)]() -> app::Outcome<std::optional<QString>> {
        auto done = call(*core, ids);
        if (!done) return std::optional<QString>(q(done.error()));
        return std::optional<QString>{};
      },
      [this, ids, clears_selection_tags, deletes](std::optional<QString>& failure) {
        if (failure) {
          set_action_error(*failure);
          return;
        }
        finish_bulk(ids, clears_selection_tags, deletes);
      });
}

void BrowserViewModel::finish_bulk(const std::vector<std::string>& ids, bool clears_selection_tags, bool deletes) {
  selected_.clear();
  multi_select_ = false;
  emit selectionChanged();
  if (clears_selection_tags) {
    selection_tags_.clear();
    emit selectionTagsChanged();
  }
  if (deletes) {
    for (const auto& id : ids) buffers_.forget(id);
    emit editorChanged();
  }
  announce_change();
}

void BrowserViewModel::announce_change() {
  emit cardsMutated();
  // The bus brings the reload; without one, reload here.
  if (events_) events_->post(app::notification_name::cardMutated);
  else load();
}

void BrowserViewModel::addTagToSelection(const QString& tag_id) {
  run_bulk([tag = s(tag_id)](BrowserCore& core, const auto& ids) { return core.bulk_tag(ids, tag); }, false, false);
}

void BrowserViewModel::removeTagFromSelection(const QString& tag_id) {
  run_bulk([tag = s(tag_id)](BrowserCore& core, const auto& ids) { return core.bulk_remove_tag(ids, tag); }, true,
           false);
}

void BrowserViewModel::createAndAddTagToSelection(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !core_) return;
  const auto ids = browser::visible_selection(selected_, loaded_ids());
  set_action_error({});
  struct Created {
    std::optional<facade::FfiTag> tag;
    std::optional<QString> failure;
  };
  run_action<Created>(
      [core = pinned_core(), user = user_id(), name = s(trimmed), ids]() -> app::Outcome<Created> {
        auto tag = core->create_tag(user, name);
        if (!tag) return Created{std::nullopt, q(tag.error())};
        if (ids.empty()) return Created{*tag, std::nullopt};
        auto tagged = core->bulk_tag(ids, tag->id);
        if (!tagged) return Created{*tag, q(tagged.error())};
        return Created{*tag, std::nullopt};
      },
      [this, ids](Created& created) {
        if (created.tag && std::ranges::find(available_tags_, created.tag->id, &facade::FfiTag::id) ==
                               available_tags_.end()) {
          available_tags_.push_back(*created.tag);
          sort_by_name(available_tags_);
          emit tagsChanged();
        }
        if (created.failure) {
          set_action_error(*created.failure);
          return;
        }
        finish_bulk(ids, false, false);
      });
}

void BrowserViewModel::bulkDelete() {
  run_bulk([](BrowserCore& core, const auto& ids) { return core.bulk_delete(ids); }, false, true);
}

void BrowserViewModel::bulkFlag(int flag) {
  run_bulk([flag](BrowserCore& core, const auto& ids) { return core.bulk_flag(ids, int32_t(flag)); }, false, false);
}

void BrowserViewModel::bulkSuspend(bool suspend) {
  run_bulk([suspend](BrowserCore& core, const auto& ids) { return core.bulk_suspend(ids, suspend); }, false, false);
}

// ---- the editor panel ----

const BrowserCard* BrowserViewModel::active_row() const {
  const auto& open = buffers_.open_card();
  if (!open) return nullptr;
  const auto it = std::ranges::find(rows_, *open, &BrowserCard::id);
  return it == rows_.end() ? nullptr : &*it;
}

QString BrowserViewModel::active_card_id() const { return q(buffers_.open_card().value_or("")); }

QVariantMap BrowserViewModel::active_card() const {
  const auto* row = active_row();
  return row ? row_map(*row) : QVariantMap{};
}

QString BrowserViewModel::edit_front_body() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->front_body) : QString();
}
QString BrowserViewModel::edit_back_body() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->back) : QString();
}
QString BrowserViewModel::edit_css() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->css) : QString();
}

void BrowserViewModel::openCard(const QString& card_id) {
  const std::string id = s(card_id);
  const auto it = std::ranges::find(rows_, id, &BrowserCard::id);
  if (it == rows_.end()) return;
  buffers_.open(id, it->front, it->back);
  save_error_.clear();
  emit editorChanged();
}

void BrowserViewModel::closeEditor() {
  buffers_.close();
  save_error_.clear();
  emit editorChanged();
}

void BrowserViewModel::editField(const QString& field, const QString& text) {
  using browser::FaceField;
  if (field == "front") buffers_.edit(FaceField::FrontBody, s(text));
  else if (field == "back") buffers_.edit(FaceField::Back, s(text));
  else if (field == "css") buffers_.edit(FaceField::Css, s(text));
  else return;
  emit editorChanged();
}

void BrowserViewModel::saveActiveCard() {
  auto request = buffers_.save_request();
  if (!request) return;
  if (!core_) {
    save_error_ = browser::kNoDatabase;
    emit editorChanged();
    return;
  }
  ++saves_in_flight_;
  save_error_.clear();
  emit editorChanged();
  run_action<std::optional<QString>>(
      [core = pinned_core(), request = *request]() -> app::Outcome<std::optional<QString>> {
        auto saved = core->update_card(request.card_id, request.front, request.back);
        if (!saved) return std::optional<QString>(q(saved.error()));
        return std::optional<QString>{};
      },
      [this, id = request->card_id, sent = request->sent](std::optional<QString>& failure) {
        --saves_in_flight_;
        if (failure) save_error_ = *failure;
        else buffers_.save_succeeded(id, sent);
        emit editorChanged();
        if (!failure) announce_change();
      });
}

// ---- display texts ----

QString BrowserViewModel::capitalized(const QString& text) const { return q(browser::capitalized(s(text))); }
QString BrowserViewModel::deleteDialogTitle(int count) const { return q(browser::delete_dialog_title(size_t(count))); }
QString BrowserViewModel::deleteDialogConfirm(int count) const {
  return q(browser::delete_dialog_confirm(size_t(count)));
}
QString BrowserViewModel::suspendDialogTitle(int count) const {
  return q(browser::suspend_dialog_title(size_t(count)));
}
QString BrowserViewModel::tagSheetSubtitle(int count) const { return q(browser::tag_sheet_subtitle(size_t(count))); }
QString BrowserViewModel::tagRowStatus(bool applied, int count) const {
  return q(browser::tag_row_status(applied, size_t(count)));
}
QString BrowserViewModel::tagRowAccessibility(const QString& name, bool applied, int count) const {
  return q(browser::tag_row_accessibility(s(name), applied, size_t(count)));
}

}  // namespace travik::features
