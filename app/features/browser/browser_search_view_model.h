// The card browser's search: the search text, the state, deck, tag, special
// and knowledge-index filters, the sort and the cards handed over by another
// screen, and the search itself, the screen's one load: its rows go to the
// results it is given, and the decks it reads when their names are unknown
// to the lookups it is given.
//
// Typing searches 300 ms after the last keystroke; every other change
// searches at once. Cards handed over by another screen stay a visible
// filter until the user changes the search text or a filter. A failed search
// shows in the screen's `error` and leaves no rows.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "browser_filters.h"
#include "browser_lookups_view_model.h"
#include "browser_results_view_model.h"
#include "browser_route.h"

namespace travik::features::browser {

class BrowserSearchViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The browser view model owns its search")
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
  // From the start of a search until its rows (or its failure) arrive.
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)

 public:
  // Searches through `route`, fills `results` and the decks of `lookups`;
  // all three outlive it.
  BrowserSearchViewModel(BrowserRoute& route, BrowserResultsViewModel& results, BrowserLookupsViewModel& lookups,
                         QObject* parent = nullptr);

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

  const BrowserFilters& filters() const { return filters_; }

  // Searches now with the filters as they are (a waiting typed search
  // included).
  Q_INVOKABLE void load();
  // Each user change drops handed-over cards. Typing: searches 300 ms after
  // the last change.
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
  // The hand-off from another screen: { topic } | { questionType } |
  // { cardId } | { cardIds } | { deck } | { query } | { formula: true }.
  // Unknown maps change nothing.
  Q_INVOKABLE void applyBrowseFilter(const QVariantMap& filter);
  // A filter chip's label: "multiple choice" -> "Multiple Choice".
  Q_INVOKABLE QString capitalized(const QString& text) const;

 signals:
  void filtersChanged();
  void loadingChanged();

 private:
  struct Loaded;
  void user_changed_filters();
  void apply_loaded(Loaded& loaded);
  void set_loading(bool loading);

  BrowserRoute& route_;
  BrowserResultsViewModel& results_;
  BrowserLookupsViewModel& lookups_;
  BrowserFilters filters_;
  QTimer debounce_;
  bool is_loading_ = false;
};

}  // namespace travik::features::browser
