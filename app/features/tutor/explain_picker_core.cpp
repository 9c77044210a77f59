/*
 * Reads decks and cards through the facade and turns them into the picker's plain structs. Each
 * load asks the core source for the database again and holds what it got until the load ends. A
 * missing database or a failed read comes back as text ready to show, never as an empty list.
 */
#include "explain_picker_core.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::tutor {
namespace {

QString text_of(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

// The side as plain text: stripped of markup, or as stored when stripping
// fails; trimmed either way.
QString plain_side(const facade::TravikDatabase& db, const std::string& html) {
  if (html.empty()) return {};
  const auto stripped = db.strip_card_html(html);
  return QString::fromStdString(stripped ? *stripped : html).trimmed();
}

}  // namespace

std::expected<std::vector<PickerDeck>, QString> FacadeExplainPickerCore::load_decks(const std::string& user_id) {
  // An unset source and a source that gives null end in the same "not available" error.
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  const auto data = db->get_dashboard_data(user_id);
  if (!data) return std::unexpected("Couldn't load decks: " + text_of(data.error()));
  std::vector<PickerDeck> decks;
  // Decks without cards are passed on too; the view model filters them by card_count.
  for (const auto& deck : data->decks) {
    decks.push_back({QString::fromStdString(deck.id), QString::fromStdString(deck.name), deck.card_count});
  }
  return decks;
}

std::expected<std::vector<PickerCard>, QString> FacadeExplainPickerCore::load_cards(const std::string& deck_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  const auto cards = db->get_deck_cards(deck_id);
  if (!cards) return std::unexpected("Couldn't load cards: " + text_of(cards.error()));
  std::vector<PickerCard> items;
  items.reserve(cards->size());
  // Keeps the order the core gave. Each non-empty side is one strip call, so a deck of 200 cards
  // can take 400 of them, a further reason to stay on a worker.
  for (const auto& card : *cards) {
    items.push_back({QString::fromStdString(card.id), QString::fromStdString(card.deck_id),
                     plain_side(*db, card.front_content), plain_side(*db, card.back_content)});
  }
  return items;
}

}  // namespace travik::features::tutor
