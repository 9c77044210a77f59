// The model behind one deck's screen: the overview numbers, the deck's cards
// page by page (50 a page, fetched as the user moves forward), the review
// history of the one expanded card, the tutor focus, and the deck's actions
// (delete a card, delete the deck with its subtree, move the deck).
//
// Every core call runs on a worker; the outcome is applied on the main
// thread, and a load superseded by a newer one is dropped. A missing
// database is reported in `error` rather than shown as an empty deck. The
// screen reloads on "travik.cardMutated", "travik.deckMutated" and
// "travik.reviewSessionCompleted".
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "deck_detail_core.h"
#include "local_dates.h"
#include "review_summary.h"

namespace travik::features {

class DeckDetailViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString deckId READ deck_id WRITE set_deck_id NOTIFY deckIdChanged)
  // The title; filled from the dashboard when it was given empty.
  Q_PROPERTY(QString deckName READ deck_name WRITE set_deck_name NOTIFY deckNameChanged)
  Q_PROPERTY(QString displayName READ display_name NOTIFY deckNameChanged)
  // True from the start of a load until its outcome is applied.
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  // Overview: the deck's own counts as the dashboard reports them (zeros
  // when it could not say), its parent ("" at the top level).
  Q_PROPERTY(int cardCount READ card_count NOTIFY overviewChanged)
  Q_PROPERTY(int newCount READ new_count NOTIFY overviewChanged)
  Q_PROPERTY(int learningCount READ learning_count NOTIFY overviewChanged)
  Q_PROPERTY(int dueCount READ due_count NOTIFY overviewChanged)
  Q_PROPERTY(int estMinutes READ est_minutes NOTIFY overviewChanged)
  Q_PROPERTY(double masteryPct READ mastery_pct NOTIFY overviewChanged)
  Q_PROPERTY(QString masteryText READ mastery_text NOTIFY overviewChanged)
  // The ring's colour token, a TravikColor name.
  Q_PROPERTY(QString masteryColorRole READ mastery_color_role NOTIFY overviewChanged)
  Q_PROPERTY(QString parentId READ parent_id NOTIFY overviewChanged)
  // Empty when the deck has no cards to re-learn or consolidate.
  Q_PROPERTY(QString tutorFocusSummary READ tutor_focus_summary NOTIFY overviewChanged)
  // The deck's hardest card, which the tutor focus explains; empty when none.
  Q_PROPERTY(QString hardestCardId READ hardest_card_id NOTIFY overviewChanged)
  // Pages, counted from 1. `pageCards` holds one row per card of the page:
  // { id, front, back, cardType ("basic", "cloze", "image_occlusion"),
  //   typeBadge ("", "CLOZE", "IMAGE"), state ("new", ...), stateText
  //   ("New", ...), dueText ("" when none, "Today", "Mar 7"), easeText }.
  Q_PROPERTY(int currentPage READ current_page NOTIFY pageChanged)
  Q_PROPERTY(int totalPages READ total_pages NOTIFY pageChanged)
  Q_PROPERTY(QVariantList pageCards READ page_cards NOTIFY pageChanged)
  // The folder the rows' pictures ("picture" of a row) are in; empty while
  // no database is open.
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY pageChanged)
  Q_PROPERTY(bool isFetchingPage READ is_fetching_page NOTIFY pageChanged)
  // The expanded card ("" when none) and its history: reviews newest first
  // as { rating, day }, and their summary.
  Q_PROPERTY(QString expandedCardId READ expanded_card_id NOTIFY expansionChanged)
  Q_PROPERTY(bool isLoadingReviews READ is_loading_reviews NOTIFY expansionChanged)
  Q_PROPERTY(QVariantList reviews READ reviews NOTIFY expansionChanged)
  Q_PROPERTY(int totalReviews READ total_reviews NOTIFY expansionChanged)
  Q_PROPERTY(QString avgRating READ avg_rating NOTIFY expansionChanged)
  Q_PROPERTY(QString lastReview READ last_review NOTIFY expansionChanged)
  Q_PROPERTY(bool isMoving READ is_moving NOTIFY movingChanged)

 public:
  explicit DeckDetailViewModel(QObject* parent = nullptr);
  // For tests: the core, the clock, the local zone and the pool the work
  // runs on (null: the services' pool, or one of its own). Services set later keep this core.
  DeckDetailViewModel(deck_detail::DeckDetailCoreSource source, app::AppClock clock,
                      deck_detail::LocalDayOf local_day_of, QThreadPool* pool, QObject* parent = nullptr);

  QString deck_id() const { return deck_id_; }
  void set_deck_id(const QString& id);
  QString deck_name() const { return deck_name_; }
  void set_deck_name(const QString& name);
  QString display_name() const;
  bool is_loading() const { return is_loading_; }
  int card_count() const { return static_cast<int>(card_count_); }
  int new_count() const { return static_cast<int>(own_.new_count); }
  int learning_count() const { return static_cast<int>(own_.learning_count); }
  int due_count() const { return static_cast<int>(own_.due_count); }
  int est_minutes() const { return static_cast<int>(own_.est_minutes); }
  double mastery_pct() const { return own_.mastery_pct; }
  QString mastery_text() const;
  QString mastery_color_role() const;
  QString parent_id() const { return QString::fromStdString(own_.parent_id); }
  QString tutor_focus_summary() const;
  QString hardest_card_id() const;
  int current_page() const { return current_page_; }
  int total_pages() const;
  QVariantList page_cards() const { return page_cards_; }
  QString media_dir() const;
  bool is_fetching_page() const { return fetching_page_; }
  QString expanded_card_id() const { return expanded_card_id_; }
  bool is_loading_reviews() const { return is_loading_reviews_; }
  QVariantList reviews() const;
  int total_reviews() const { return summary_.total_reviews; }
  QString avg_rating() const { return QString::fromStdString(summary_.avg_rating); }
  QString last_review() const { return QString::fromStdString(summary_.last_review); }
  bool is_moving() const { return is_moving_; }

  // Reloads the counts, the first page and the tutor focus; back to page 1.
  Q_INVOKABLE void load();
  // Moves one page; the next page is fetched first when it is not loaded.
  Q_INVOKABLE void nextPage();
  Q_INVOKABLE void previousPage();
  // Opens the card's history (fetching it), or closes it when it is open.
  Q_INVOKABLE void toggleExpanded(const QString& cardId);
  // The card-deletion dialog's message for a card of the fetched pages.
  Q_INVOKABLE QString cardDeletionMessage(const QString& cardId) const;
  // { title, message, confirm, cancel } of the deck-deletion dialog,
  // counting the cards and decks of the whole subtree.
  Q_INVOKABLE QVariantMap deckDeletionTexts() const;
  // Deletes a card, posts "travik.cardMutated" and reloads.
  Q_INVOKABLE void deleteCard(const QString& cardId);
  // Deletes the deck and its subtree; on success posts "travik.deckMutated"
  // and emits deckDeleted (the screen then leaves). Failures go to `error`.
  Q_INVOKABLE void deleteDeck();
  // Where the deck may move: { id, title, depth, isCurrent }, the top level
  // first (id ""), then every other deck outside its subtree.
  Q_INVOKABLE QVariantList moveDestinations() const;
  // Moves the deck under `parentId` ("" for the top level). Ignored while a
  // move runs. The outcome arrives as moveFinished: "" on success, else
  // the text to show.
  Q_INVOKABLE void moveDeck(const QString& parentId);

  const std::vector<deck_detail::DeckCard>& fetched_cards() const { return cards_; }

 signals:
  void deckIdChanged();
  void deckNameChanged();
  void loadingChanged();
  void overviewChanged();
  void pageChanged();
  void expansionChanged();
  void movingChanged();
  void deckDeleted();
  void moveFinished(const QString& error);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct LoadOutcome;
  struct ReviewsOutcome;

  std::shared_ptr<deck_detail::DeckDetailCore> core() const;
  void apply_load(LoadOutcome& outcome);
  void set_loading(bool loading);
  void set_page(int page);
  void rebuild_page();
  void collapse();
  void post(const QString& name) const;
  // The reads the screen does without (overview, tutor focus, a history).
  void log_error(const QString& message, const char* context) const;
  void on_event(const QString& name);

  deck_detail::DeckDetailCoreSource source_;
  deck_detail::LocalDayOf local_day_of_;

  QString deck_id_;
  QString deck_name_;
  bool deleted_ = false;
  bool is_loading_ = false;
  std::int64_t card_count_ = 0;
  deck_detail::DeckSummary own_;
  std::vector<deck_detail::DeckSummary> decks_;
  std::optional<deck_detail::StruggleProfile> profile_;

  std::vector<deck_detail::DeckCard> cards_;
  std::optional<std::string> next_cursor_;
  LoadKind page_load_;  // the next page; superseded by each applied load
  bool fetching_page_ = false;
  int current_page_ = 1;
  QVariantList page_cards_;

  QString expanded_card_id_;
  LoadKind reviews_load_;  // the expanded card's reviews
  bool is_loading_reviews_ = false;
  std::vector<deck_detail::CardReview> reviews_;
  deck_detail::ReviewSummary summary_{0, "\u2014", "\u2014"};

  bool is_moving_ = false;
};

}  // namespace travik::features
