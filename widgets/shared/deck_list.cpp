/*
 * Converts the deck list to and from JSON and keeps it as one value in the shared defaults.
 * Writing goes through encode_deck_list and reading through decode_deck_list, so a change to the
 * keys must be made in both. Decoding is all or nothing: one bad element refuses the whole list.
 */
#include "deck_list.h"

#include <QLoggingCategory>

#include "bounded_json.h"
#include "shared_defaults.h"

Q_LOGGING_CATEGORY(lcWidgetDecks, "travik.widgets.decks")

namespace travik::widgets {
namespace {

// An array of flat objects; unknown keys may nest a little.
constexpr int kDeckListMaxDepth = 8;

}  // namespace

// The order of the assignments is the order of the keys in the text, which matters because the
// output is meant to be compared byte for byte.
QByteArray encode_deck_list(const std::vector<WidgetDeck>& decks) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& deck : decks) {
    nlohmann::ordered_json item;
    item["id"] = deck.id.toStdString();
    item["name"] = deck.name.toStdString();
    item["dueCount"] = deck.due_count;
    list.push_back(std::move(item));
  }
  return dump_compact(list);
}

std::optional<std::vector<WidgetDeck>> decode_deck_list(const QByteArray& bytes) {
  // The bytes come from a settings value and not through read_bounded_file, so the size limit is
  // applied here.
  if (bytes.size() > kDeckListMaxBytes) return std::nullopt;
  // The array and its objects use two of the eight levels, which leaves six for the value of an
  // unknown key. Such keys are otherwise ignored.
  const auto json = parse_bounded_json(bytes, kDeckListMaxDepth);
  if (!json || !json->is_array()) return std::nullopt;
  std::vector<WidgetDeck> decks;
  decks.reserve(json->size());
  for (const auto& item : *json) {
    if (!item.is_object()) return std::nullopt;
    const auto id = item.find("id");
    const auto name = item.find("name");
    const auto due = item.find("dueCount");
    if (id == item.end() || name == item.end() || due == item.end()) return std::nullopt;
    if (!id->is_string() || !name->is_string()) return std::nullopt;
    // Accepts an integer in the signed 64-bit range, negative ones included; a fraction or a
    // number in quotes refuses the list.
    const auto count = json_int64(*due);
    if (!count) return std::nullopt;
    decks.push_back(
        {QString::fromStdString(id->get<std::string>()), QString::fromStdString(name->get<std::string>()), *count});
  }
  return decks;
}

bool store_deck_list(const std::vector<WidgetDeck>& decks) {
  return write_shared_value(kDeckListKey, encode_deck_list(decks));
}

std::optional<std::vector<WidgetDeck>> read_deck_list() {
  const auto stored = read_shared_value(kDeckListKey);
  // Nothing stored is an ordinary state and is not logged; only a value that fails to decode gives
  // the warning.
  if (!stored) return std::nullopt;
  auto decks = decode_deck_list(stored->toByteArray());
  if (!decks) qCWarning(lcWidgetDecks) << "deck list refused: over 1 MiB, too deep or malformed";
  return decks;
}

}  // namespace travik::widgets
