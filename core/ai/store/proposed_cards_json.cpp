/*
 * Converts a proposal's cards to the JSON text stored in its row and back again. Writing has no
 * error result, while reading is strict: the text must parse and be an array, and the first
 * element that fails ends the read with its message, so no partial list is returned.
 */
#include <nlohmann/json.hpp>

#include "core/ai/json_record.h"
#include "core/ai/store/remediation_repo.h"

namespace travik::ai {

std::string proposed_cards_json(const std::vector<ProposedCard>& cards) {
  // The ordered type keeps keys as inserted; plain json would sort them to back, card_type, front,
  // kind.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const ProposedCard& card : cards) {
    nlohmann::ordered_json object;
    object["front"] = card.front;
    object["back"] = card.back;
    object["card_type"] = card.card_type;
    object["kind"] = to_string(card.kind);
    array.push_back(std::move(object));
  }
  // An indent of -1 keeps the output on one line, and invalid UTF-8 is replaced rather than making
  // dump throw.
  return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

Read<ProposedCard> read_card(const nlohmann::json& element) {
  // The numbers given to the readers below are positions in this key list, so both must change
  // together.
  auto record = Record::open(element, {"front", "back", "card_type", "kind"});
  if (!record) return std::unexpected(record.error());
  auto front = record->required_text(0);
  if (!front) return std::unexpected(front.error());
  auto back = record->text_or(1, "");
  if (!back) return std::unexpected(back.error());
  auto card_type = record->text_or(2, default_card_type());
  if (!card_type) return std::unexpected(card_type.error());
  auto kind = record->text_or(3, "new");
  if (!kind) return std::unexpected(kind.error());
  ProposedCard card{*front, *back, *card_type, ProposedCardKind::New};
  if (*kind == "rewrite_of") {
    card.kind = ProposedCardKind::RewriteOf;
  } else if (*kind != "new") {
    return std::unexpected("unknown variant `" + *kind + "`, expected `new` or `rewrite_of`");
  }
  return card;
}

}  // namespace

std::expected<std::vector<ProposedCard>, std::string> parse_proposed_cards_json(std::string_view text) {
  auto document = parse_strict_json(text);
  if (!document) return std::unexpected(document.error());
  if (!document->is_array()) return std::unexpected(std::string("invalid type: expected a sequence"));
  std::vector<ProposedCard> cards;
  for (const auto& element : *document) {
    auto card = read_card(element);
    if (!card) return std::unexpected(card.error());
    cards.push_back(std::move(*card));
  }
  return cards;
}

}  // namespace travik::ai
