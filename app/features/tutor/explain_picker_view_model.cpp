/*
 * Feeds the card picker: loadDecks fetches the decks, settles which one is selected, and the
 * selection in turn loads that deck's cards. Both reads run through run_load and their results are
 * applied in the handlers here. The search never goes to the core; it filters the loaded cards
 * whenever the list or the phase is read. The phase is computed rather than stored, so whatever
 * changes one of its inputs must also emit phaseChanged.
 */
#include "explain_picker_view_model.h"
#include "app/shell/frame/no_database.h"

#include <QVariantMap>

namespace travik::features::tutor {

std::vector<PickerCard> filter_picker_cards(const std::vector<PickerCard>& cards, const QString& search) {
  // Both sides are lowered before comparing: " Cell " becomes "cell" and finds a card whose front
  // is "The cell wall".
  const QString query = search.trimmed().toLower();
  if (query.isEmpty()) return cards;
  std::vector<PickerCard> kept;
  for (const PickerCard& card : cards) {
    if (card.front.toLower().contains(query) || card.back.toLower().contains(query)) kept.push_back(card);
  }
  return kept;
}

ExplainPickerViewModel::ExplainPickerViewModel(QObject* parent) : AsyncViewModel(parent) {
  // The error is an input of load_phase but lives in the base class, so its signal is relayed.
  connect(this, &AsyncViewModel::errorChanged, this, &ExplainPickerViewModel::phaseChanged);
}

ExplainPickerViewModel::ExplainPickerViewModel(std::shared_ptr<ExplainPickerCore> core, QThreadPool* pool,
                                               QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)) {
  connect(this, &AsyncViewModel::errorChanged, this, &ExplainPickerViewModel::phaseChanged);
}

void ExplainPickerViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) core_ = std::make_shared<FacadeExplainPickerCore>(services->core_source());
}

QVariantList ExplainPickerViewModel::decks() const {
  QVariantList out;
  for (const PickerDeck& deck : decks_) out.append(QVariantMap{{"id", deck.id}, {"name", deck.name}});
  return out;
}

QVariantList ExplainPickerViewModel::filtered_cards() const {
  QVariantList out;
  for (const PickerCard& card : filter_picker_cards(cards_, search_)) {
    out.append(QVariantMap{{"id", card.id}, {"deckId", card.deck_id}, {"front", card.front}, {"back", card.back}});
  }
  return out;
}

QString ExplainPickerViewModel::load_phase() const {
  // The order decides what shows when several hold: a running card load hides an old error, and an
  // error hides an empty deck list.
  if (is_loading()) return "loading";
  if (!error().isEmpty()) return "error";
  if (decks_.empty()) return "noDecks";
  // Also the answer when the chosen deck gave no cards at all, search or not.
  if (filter_picker_cards(cards_, search_).empty()) return "noMatches";
  return "content";
}

void ExplainPickerViewModel::set_search(const QString& search) {
  if (search_ == search) return;
  search_ = search;
  emit cardsChanged();
  emit phaseChanged();
}

void ExplainPickerViewModel::set_selected_deck_id(const QString& id) {
  if (selected_deck_id_ == id) return;
  selected_deck_id_ = id;
  emit selectionChanged();
  // The previous deck's cards stay in place until the new load delivers; the phase covers them
  // with "loading".
  load_cards(id);
}

void ExplainPickerViewModel::loadDecks() {
  if (!core_ || !core_->available()) {
    set_error(QString(app::kDatabaseNotAvailable));
    return;
  }
  run_load<std::vector<PickerDeck>>(
      [core = core_, user = app::current_user_id_of(services())]() -> app::Outcome<std::vector<PickerDeck>> {
        return core->load_decks(user);
      },
      [this](std::vector<PickerDeck>& all) {
        decks_.clear();
        for (PickerDeck& deck : all) {
          // Card counts of 4, 0 and 2 leave the first and third deck.
          if (deck.card_count > 0) decks_.push_back(std::move(deck));
        }
        emit decksChanged();
        emit phaseChanged();
        const bool still_there = std::any_of(decks_.begin(), decks_.end(),
                                             [&](const PickerDeck& deck) { return deck.id == selected_deck_id_; });
        // The selection stands, and its cards are not read again.
        if (still_there) return;
        // Nothing chosen yet, or the chosen deck is gone: the first deck, or none.
        if (!selected_deck_id_.isEmpty() && cards_.size() > 0) {
          cards_.clear();
          emit cardsChanged();
        }
        set_selected_deck_id(decks_.empty() ? QString() : decks_.front().id);
      });
}

void ExplainPickerViewModel::set_cards_loading(bool loading) {
  cards_loading_ = loading;
  emit loadingChanged();
  emit phaseChanged();
}

void ExplainPickerViewModel::load_cards(const QString& deck_id) {
  if (deck_id.isEmpty() || !core_ || !core_->available()) return;
  set_cards_loading(true);
  using Loaded = std::expected<std::vector<PickerCard>, QString>;
  // A load for a deck chosen before the current one shows nothing.
  run_load<Loaded>(
      cards_load_,
      [core = core_, id = deck_id.toStdString()]() -> app::Outcome<Loaded> { return core->load_cards(id); },
      [this, deck_id](Loaded& loaded) {
        if (deck_id != selected_deck_id_) return;
        if (loaded) {
          cards_ = std::move(*loaded);
        } else {
          cards_.clear();
          set_error(loaded.error());
        }
        emit cardsChanged();
        // Last, so that the phase leaves "loading" only once the new cards or the error are in
        // place.
        set_cards_loading(false);
      });
}

}  // namespace travik::features::tutor
