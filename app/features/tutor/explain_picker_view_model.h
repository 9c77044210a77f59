// The explanation card picker of the tutor tab: the learner's decks that
// hold cards, the chosen deck's cards as plain text, a search over them, and
// the phase the picker shows ("loading", "error", "noDecks", "noMatches",
// "content"). The first deck is chosen when none is, and again when the
// chosen deck has gone; a card load that ends after another deck was chosen
// is dropped.
#pragma once

#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "explain_picker_core.h"

namespace travik::features::tutor {

// The cards whose front, or else back, holds the trimmed search, ignoring
// case; a blank search keeps every card.
std::vector<PickerCard> filter_picker_cards(const std::vector<PickerCard>& cards, const QString& search);

class ExplainPickerViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // [{ id, name }], only decks with cards.
  Q_PROPERTY(QVariantList decks READ decks NOTIFY decksChanged)
  Q_PROPERTY(QString selectedDeckId READ selected_deck_id WRITE set_selected_deck_id NOTIFY selectionChanged)
  Q_PROPERTY(QString search READ search WRITE set_search NOTIFY cardsChanged)
  Q_PROPERTY(bool hasCards READ has_cards NOTIFY cardsChanged)
  // [{ id, deckId, front, back }] after the search.
  Q_PROPERTY(QVariantList filteredCards READ filtered_cards NOTIFY cardsChanged)
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  Q_PROPERTY(QString loadPhase READ load_phase NOTIFY phaseChanged)

 public:
  explicit ExplainPickerViewModel(QObject* parent = nullptr);
  ExplainPickerViewModel(std::shared_ptr<ExplainPickerCore> core, QThreadPool* pool, QObject* parent = nullptr);

  QVariantList decks() const;
  QString selected_deck_id() const { return selected_deck_id_; }
  void set_selected_deck_id(const QString& id);
  QString search() const { return search_; }
  void set_search(const QString& search);
  bool has_cards() const { return !cards_.empty(); }
  QVariantList filtered_cards() const;
  bool is_loading() const { return cards_loading_; }
  QString load_phase() const;

  // Reads the deck list again; the view calls it each time it is shown.
  Q_INVOKABLE void loadDecks();

 signals:
  void decksChanged();
  void selectionChanged();
  void cardsChanged();
  void loadingChanged();
  void phaseChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void load_cards(const QString& deck_id);
  void set_cards_loading(bool loading);

  std::shared_ptr<ExplainPickerCore> core_;
  std::vector<PickerDeck> decks_;
  QString selected_deck_id_;
  std::vector<PickerCard> cards_;
  QString search_;
  LoadKind cards_load_;         // the chosen deck's cards
  bool cards_loading_ = false;  // from a card load's start to its outcome
};

}  // namespace travik::features::tutor
