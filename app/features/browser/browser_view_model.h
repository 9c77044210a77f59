// The card browser's model: the search with its filters and sort, client
// pages of 50, the multi-selection with its bulk actions, and the editor
// panel's buffers with their save.
//
// Searches run on a worker, 300 ms after the last keystroke; a search that a
// newer one superseded is dropped. After every load the selection keeps only
// the loaded cards, and bulk actions send only selected cards that are still
// loaded. Cards handed over by another screen stay a visible filter until the
// user changes the search text or a filter. Load and bulk failures go to
// `error` (load) and `actionError`; save failures only to `saveError`.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <set>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "browser_card.h"
#include "browser_core.h"
#include "browser_filters.h"
#include "editor_buffers.h"

namespace travik::features {

class BrowserViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)

  // The search.
  Q_PROPERTY(QString searchQuery READ search_query WRITE setSearchQuery NOTIFY filtersChanged)
  Q_PROPERTY(QString selectedState READ selected_state WRITE setSelectedState NOTIFY filtersChanged)
  Q_PROPERTY(QString selectedDeckId READ selected_deck_id NOTIFY filtersChanged)
  Q_PROPERTY(QString sortBy READ sort_by NOTIFY filtersChanged)
  Q_PROPERTY(bool sortDesc READ sort_desc NOTIFY filtersChanged)
  Q_PROPERTY(QString sortLabel READ sort_label NOTIFY filtersChanged)
  Q_PROPERTY(QString sortAccessibilityValue READ sort_accessibility_value NOTIFY filtersChanged)
  // Raw values; empty when the filter is off.
  Q_PROPERTY(QString specialFilter READ special_filter NOTIFY filtersChanged)
  Q_PROPERTY(QString selectedTopicFilter READ topic_filter NOTIFY filtersChanged)
  Q_PROPERTY(QString selectedQuestionTypeFilter READ question_type_filter NOTIFY filtersChanged)
  // Ascending by id.
  Q_PROPERTY(QStringList selectedTagIds READ selected_tag_ids NOTIFY filtersChanged)
  Q_PROPERTY(int activeFilterCount READ active_filter_count NOTIFY filtersChanged)
  Q_PROPERTY(QString filterAccessibilityValue READ filter_accessibility_value NOTIFY filtersChanged)
  // Handed-over cards: how many (0: none) and the chip's text.
  Q_PROPERTY(int handoffCount READ handoff_count NOTIFY filtersChanged)
  Q_PROPERTY(QString handoffChipText READ handoff_chip_text NOTIFY filtersChanged)

  // The result. Rows: { id, front, back, deckName, cardState, cardType, flag,
  // bookmarked, suspended, titleRuns: [{ text, highlighted }], title,
  // subtitle, hasSubtitle }.
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  Q_PROPERTY(int cardCount READ card_count NOTIFY cardsChanged)
  // True when the core had more than 500 matches; only the first 500 show.
  Q_PROPERTY(bool truncated READ truncated NOTIFY cardsChanged)
  Q_PROPERTY(QString countText READ count_text NOTIFY cardsChanged)
  Q_PROPERTY(QVariantList paginatedCards READ paginated_cards NOTIFY pageChanged)
  Q_PROPERTY(int currentPage READ current_page NOTIFY pageChanged)
  Q_PROPERTY(int totalPages READ total_pages NOTIFY cardsChanged)

  // Filter popover data.
  Q_PROPERTY(QVariantList availableTags READ available_tags NOTIFY tagsChanged)
  Q_PROPERTY(bool kbIndexed READ kb_indexed NOTIFY indexChanged)
  Q_PROPERTY(QStringList topicNames READ topic_names NOTIFY indexChanged)
  Q_PROPERTY(QStringList questionTypeNames READ question_type_names NOTIFY indexChanged)

  // The multi-selection.
  Q_PROPERTY(bool isMultiSelectMode READ multi_select WRITE setMultiSelectMode NOTIFY selectionChanged)
  Q_PROPERTY(QStringList selectedCards READ selected_cards NOTIFY selectionChanged)
  Q_PROPERTY(int selectedCount READ selected_count NOTIFY selectionChanged)
  Q_PROPERTY(QVariantList selectionTags READ selection_tags NOTIFY selectionTagsChanged)
  // Where the selection can move: [{ id, name, depth }], the deck tree in
  // order; filled by loadDecks() and by the first load.
  Q_PROPERTY(QVariantList moveDestinations READ move_destinations NOTIFY decksChanged)
  // The last failed bulk action; empty otherwise.
  Q_PROPERTY(QString actionError READ action_error NOTIFY actionErrorChanged)

  // The editor panel.
  Q_PROPERTY(QString activeCardId READ active_card_id NOTIFY editorChanged)
  // The open card's row, or an empty map when it is not among the rows.
  Q_PROPERTY(QVariantMap activeCard READ active_card NOTIFY editorChanged)
  // The open card as stored, for the previews: { front, back }, each
  // { html, isFront, css (absent: none), occlusion }; empty without a card.
  Q_PROPERTY(QVariantMap activePreview READ active_preview NOTIFY editorChanged)
  // Where the previews read card media from.
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY servicesChanged)
  Q_PROPERTY(bool hasActiveCard READ has_active_card NOTIFY editorChanged)
  Q_PROPERTY(QString editFrontBody READ edit_front_body NOTIFY editorChanged)
  Q_PROPERTY(QString editBackBody READ edit_back_body NOTIFY editorChanged)
  Q_PROPERTY(QString editCss READ edit_css NOTIFY editorChanged)
  Q_PROPERTY(bool isDirty READ is_dirty NOTIFY editorChanged)
  Q_PROPERTY(bool isSaving READ is_saving NOTIFY editorChanged)
  // Cards other than the open one whose unsaved edits are kept.
  Q_PROPERTY(int otherUnsavedCount READ other_unsaved_count NOTIFY editorChanged)
  Q_PROPERTY(QString saveError READ save_error NOTIFY editorChanged)

 public:
  explicit BrowserViewModel(QObject* parent = nullptr);
  // For tests: the core, the pool its work runs on (null: the services' pool, or one of its own)
  // and the event bus that hears "travik.cardMutated" (may be null).
  BrowserViewModel(std::shared_ptr<browser::BrowserCore> core, QThreadPool* pool, app::NotificationCenter* events,
                   QObject* parent = nullptr);

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);

  QString search_query() const;
  QString selected_state() const;
  QString selected_deck_id() const;
  QString sort_by() const;
  bool sort_desc() const { return filters_.sort_desc; }
  QString sort_label() const;
  QString sort_accessibility_value() const;
  QString special_filter() const;
  QString topic_filter() const;
  QString question_type_filter() const;
  QStringList selected_tag_ids() const;
  int active_filter_count() const;
  QString filter_accessibility_value() const;
  int handoff_count() const;
  QString handoff_chip_text() const;

  bool is_loading() const { return is_loading_; }
  QVariantList cards() const { return card_maps_; }
  int card_count() const { return int(rows_.size()); }
  bool truncated() const { return truncated_; }
  QString count_text() const;
  QVariantList paginated_cards() const;
  int current_page() const { return current_page_; }
  int total_pages() const;

  QVariantList available_tags() const;
  bool kb_indexed() const { return index_.indexed; }
  QStringList topic_names() const;
  QStringList question_type_names() const;

  bool multi_select() const { return multi_select_; }
  QStringList selected_cards() const;
  int selected_count() const { return int(selected_.size()); }
  QVariantList selection_tags() const;
  QString action_error() const { return action_error_; }
  QVariantList move_destinations() const;

  QString active_card_id() const;
  QVariantMap active_card() const;
  QVariantMap active_preview() const;
  QString media_dir() const;
  bool has_active_card() const { return active_row() != nullptr; }
  QString edit_front_body() const;
  QString edit_back_body() const;
  QString edit_css() const;
  bool is_dirty() const { return buffers_.current_dirty(); }
  bool is_saving() const { return saves_in_flight_ > 0; }
  int other_unsaved_count() const { return int(buffers_.other_unsaved().size()); }
  QString save_error() const { return save_error_; }

  const browser::BrowserFilters& filters() const { return filters_; }
  const std::vector<browser::BrowserCard>& rows() const { return rows_; }

  // The search. Each user change drops handed-over cards.
  Q_INVOKABLE void load();
  // Typing: reloads 300 ms after the last change.
  Q_INVOKABLE void setSearchQuery(const QString& text);
  Q_INVOKABLE void setSelectedState(const QString& state);
  Q_INVOKABLE void setSort(const QString& raw_key);
  Q_INVOKABLE void toggleTag(const QString& tag_id);
  // Empty clears.
  Q_INVOKABLE void setSpecialFilter(const QString& value);
  Q_INVOKABLE void setTopicFilter(const QString& value);
  Q_INVOKABLE void setQuestionTypeFilter(const QString& value);
  // Only the cards of this deck (not its sub-decks); empty: every deck.
  Q_INVOKABLE void setDeckFilter(const QString& deck_id);
  // Special, topic, type, tags and handed-over cards; state, deck and text stay.
  Q_INVOKABLE void clearFilters();
  Q_INVOKABLE void clearHandoff();
  // { topic } | { questionType } | { cardId } | { cardIds } | { deck } |
  // { query } | { formula: true }. Unknown maps change nothing.
  Q_INVOKABLE void applyBrowseFilter(const QVariantMap& filter);
  Q_INVOKABLE void nextPage();
  Q_INVOKABLE void previousPage();
  Q_INVOKABLE void loadTagsIfNeeded();
  Q_INVOKABLE void loadKbStatusIfNeeded();
  Q_INVOKABLE QString tagName(const QString& tag_id) const;
  // The topics a popover query shows.
  Q_INVOKABLE QStringList filteredTopics(const QString& query) const;

  // The multi-selection.
  Q_INVOKABLE void setMultiSelectMode(bool on);
  Q_INVOKABLE void toggleSelection(const QString& card_id);
  // Every loaded card, on every page.
  Q_INVOKABLE void selectAll();
  // Empties the selection and leaves multi-select mode.
  Q_INVOKABLE void cancelSelection();
  Q_INVOKABLE void loadSelectionTags();
  Q_INVOKABLE void addTagToSelection(const QString& tag_id);
  Q_INVOKABLE void removeTagFromSelection(const QString& tag_id);
  Q_INVOKABLE void createAndAddTagToSelection(const QString& name);
  Q_INVOKABLE void bulkDelete();
  Q_INVOKABLE void bulkFlag(int flag);
  Q_INVOKABLE void bulkSuspend(bool suspend);
  // Reads the deck list again (for the move sheet).
  Q_INVOKABLE void loadDecks();
  // Moves the selected cards that are still shown to the deck.
  Q_INVOKABLE void bulkMove(const QString& deck_id);

  // The editor panel. Opening another card keeps this one's unsaved edits.
  Q_INVOKABLE void openCard(const QString& card_id);
  Q_INVOKABLE void closeEditor();
  // field: "front", "back" or "css".
  Q_INVOKABLE void editField(const QString& field, const QString& text);
  // Saves the open card's buffers; they count as saved once the core stored them.
  Q_INVOKABLE void saveActiveCard();

  // Display texts.
  Q_INVOKABLE QString capitalized(const QString& text) const;
  Q_INVOKABLE QString deleteDialogTitle(int count) const;
  Q_INVOKABLE QString deleteDialogConfirm(int count) const;
  Q_INVOKABLE QString suspendDialogTitle(int count) const;
  Q_INVOKABLE QString tagSheetSubtitle(int count) const;
  Q_INVOKABLE QString moveSheetSubtitle(int count) const;
  // The move destinations whose name contains the query (trimmed, letter case
  // ignored), in tree order; all of them for an empty query.
  Q_INVOKABLE QVariantList moveDestinationsMatching(const QString& query) const;
  Q_INVOKABLE QString tagRowStatus(bool applied, int count) const;
  Q_INVOKABLE QString tagRowAccessibility(const QString& name, bool applied, int count) const;

 signals:
  void servicesChanged();
  void filtersChanged();
  void loadingChanged();
  void cardsChanged();
  void pageChanged();
  void tagsChanged();
  void indexChanged();
  void selectionChanged();
  void selectionTagsChanged();
  void actionErrorChanged();
  void decksChanged();
  void editorChanged();
  // A bulk action or a save stored its change.
  void cardsMutated();

 private:
  struct Loaded;
  void user_changed_filters();
  void apply_loaded(Loaded& loaded);
  void set_rows(std::vector<browser::BrowserCard> rows, bool truncated);
  void set_decks(std::vector<browser::DeckEntry> decks);
  void set_page(int page);
  void set_action_error(const QString& text);
  void listen(app::NotificationCenter* events);
  void run_bulk(std::function<browser::CoreResult<void>(browser::BrowserCore&, const std::vector<std::string>&)> call,
                bool clears_selection_tags, bool deletes);
  void finish_bulk(const std::vector<std::string>& ids, bool clears_selection_tags, bool deletes);
  void announce_change();
  const browser::BrowserCard* active_row() const;
  std::vector<std::string> loaded_ids() const;
  std::string user_id() const { return app::current_user_id_of(services_.data()); }
  void log_info(const QString& message, const QString& context) const;

  QPointer<app::AppServices> services_;
  // The core for one call, taken on the main thread when the call starts.
  std::shared_ptr<browser::BrowserCore> pinned_core() const { return core_ ? core_() : nullptr; }

  std::function<std::shared_ptr<browser::BrowserCore>()> core_;
  QPointer<app::NotificationCenter> events_;
  QMetaObject::Connection events_connection_;
  QTimer debounce_;

  browser::BrowserFilters filters_;
  bool is_loading_ = false;
  std::vector<browser::BrowserCard> rows_;
  QVariantList card_maps_;
  bool truncated_ = false;
  int current_page_ = 1;
  std::vector<browser::DeckEntry> decks_;
  std::map<std::string, std::string> deck_names_;  // id -> name, from decks_

  std::vector<facade::FfiTag> available_tags_;
  bool has_loaded_tags_ = false;
  browser::IndexNames index_;
  bool has_loaded_index_ = false;

  bool multi_select_ = false;
  std::set<std::string> selected_;
  std::vector<facade::FfiTag> selection_tags_;
  QString action_error_;

  browser::EditorBuffers buffers_;
  int saves_in_flight_ = 0;
  QString save_error_;
};

}  // namespace travik::features
