/*
 * Writes the decks to a JSON index file and reads them back as search items. One pass over the
 * decks builds both the index and the shorter list for the deck pickers, so the two hold the same
 * decks in the same order. Reading is tolerant: a bad entry is skipped while the others are kept,
 * and a file that cannot be used gives no items.
 */
#include "deck_search_index.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "widgets/shared/bounded_json.h"
#include "widgets/shared/deck_list.h"

namespace travik::system {
namespace {

// Limits on the size and nesting accepted when the index is read back.
constexpr qint64 kIndexMaxBytes = 8 * 1024 * 1024;
constexpr int kIndexMaxDepth = 8;

nlohmann::ordered_json item_json(const DeckSearchItem& item) {
  nlohmann::ordered_json json;
  json["id"] = item.id.toStdString();
  json["title"] = item.title.toStdString();
  // The key is left out when there is no description, and item_from turns a missing key back into
  // none.
  if (item.description) json["description"] = item.description->toStdString();
  json["keywords"] = nlohmann::ordered_json::array();
  for (const auto& k : item.keywords) json["keywords"].push_back(k.toStdString());
  return json;
}

std::optional<DeckSearchItem> item_from(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto id = json.find("id");
  const auto title = json.find("title");
  const auto keywords = json.find("keywords");
  // Only the id and title are required; a missing or mistyped description or keyword list leaves
  // that field empty.
  if (id == json.end() || !id->is_string() || title == json.end() || !title->is_string()) return std::nullopt;
  DeckSearchItem item{QString::fromStdString(id->get<std::string>()),
                      QString::fromStdString(title->get<std::string>()),
                      std::nullopt,
                      {}};
  if (const auto d = json.find("description"); d != json.end() && d->is_string()) {
    item.description = QString::fromStdString(d->get<std::string>());
  }
  if (keywords != json.end() && keywords->is_array()) {
    for (const auto& k : *keywords) {
      if (k.is_string()) item.keywords << QString::fromStdString(k.get<std::string>());
    }
  }
  return item;
}

std::optional<QString> save(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
  // leaves the previous index in place.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
    // The error text is taken before cancelling, so it describes the open or write that failed.
    const QString error = out.errorString();
    out.cancelWriting();
    return error;
  }
  if (!out.commit()) return out.errorString();
  return std::nullopt;
}

}  // namespace

DeckSearchItem deck_search_item(const IndexedDeck& deck) {
  // A deck with id "42" named "Spanish" becomes item "deck:42", with "Spanish" as its title and
  // last keyword.
  DeckSearchItem item{"deck:" + deck.id, deck.name, std::nullopt, {"flashcard", "deck", "study", deck.name}};
  if (!deck.description.isEmpty()) item.description = deck.description;
  return item;
}

std::optional<QString> DeckSearchIndex::index(const std::vector<IndexedDeck>& decks) const {
  nlohmann::ordered_json json;
  json["domain"] = kDeckSearchDomain;
  json["items"] = nlohmann::ordered_json::array();
  std::vector<widgets::WidgetDeck> list;
  list.reserve(decks.size());
  for (const auto& deck : decks) {
    json["items"].push_back(item_json(deck_search_item(deck)));
    list.push_back({deck.id, deck.name, deck.due_count});
  }
  const auto error = save(file_, widgets::dump_compact(json));
  // The deck pickers do not wait on search: the list is stored either way.
  widgets::store_deck_list(list);
  return error;
}

std::vector<DeckSearchItem> DeckSearchIndex::items() const {
  std::vector<DeckSearchItem> items;
  const auto bytes = widgets::read_bounded_file(file_, kIndexMaxBytes);
  if (!bytes) return items;
  const auto json = widgets::parse_bounded_json(*bytes, kIndexMaxDepth);
  // The contains test must come before the lookup, because operator[] on a const JSON object
  // requires the key to exist.
  if (!json || !json->is_object() || !json->contains("items") || !(*json)["items"].is_array()) return items;
  for (const auto& entry : (*json)["items"]) {
    if (auto item = item_from(entry)) items.push_back(std::move(*item));
  }
  return items;
}

}  // namespace travik::system
