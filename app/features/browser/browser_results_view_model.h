// The card browser's results: the rows the last search found (at most 500)
// and the client pages of 50 the list shows, counted from 1. Every search
// returns to page 1. The results need nothing else: the search fills them,
// and the parts that read the rows follow cardsChanged.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <string>
#include <vector>

#include "browser_card.h"

namespace travik::features::browser {

class BrowserResultsViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The browser view model owns its results")
  // Rows: { id, front, back, deckName, cardState, cardType, flag,
  // bookmarked, suspended, titleRuns: [{ text, highlighted }], title,
  // subtitle, hasSubtitle }.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  Q_PROPERTY(int cardCount READ card_count NOTIFY cardsChanged)
  // True when the core had more than 500 matches; only the first 500 show.
  Q_PROPERTY(bool truncated READ truncated NOTIFY cardsChanged)
  Q_PROPERTY(QString countText READ count_text NOTIFY cardsChanged)
  Q_PROPERTY(QVariantList paginatedCards READ paginated_cards NOTIFY pageChanged)
  Q_PROPERTY(int currentPage READ current_page NOTIFY pageChanged)
  Q_PROPERTY(int totalPages READ total_pages NOTIFY cardsChanged)

 public:
  explicit BrowserResultsViewModel(QObject* parent = nullptr);

  QVariantList cards() const { return card_maps_; }
  int card_count() const { return int(rows_.size()); }
  bool truncated() const { return truncated_; }
  QString count_text() const;
  QVariantList paginated_cards() const;
  int current_page() const { return current_page_; }
  int total_pages() const;

  const std::vector<BrowserCard>& rows() const { return rows_; }
  // The loaded row of `card_id`; null when it is not among the rows.
  const BrowserCard* row(const std::string& card_id) const;
  // The ids of the rows, in their order.
  std::vector<std::string> loaded_ids() const;

  // The rows of a search (none after a failed one), shown from page 1.
  void set_rows(std::vector<BrowserCard> rows, bool truncated);
  void show_first_page() { set_page(1); }

  Q_INVOKABLE void nextPage();
  Q_INVOKABLE void previousPage();

 signals:
  // New rows, shown from page 1 (pageChanged follows).
  void cardsChanged();
  void pageChanged();

 private:
  void set_page(int page);

  std::vector<BrowserCard> rows_;
  QVariantList card_maps_;
  bool truncated_ = false;
  int current_page_ = 1;
};

}  // namespace travik::features::browser
