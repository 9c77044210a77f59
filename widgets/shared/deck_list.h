// The deck list: the decks of the last dashboard load with their due counts,
// kept as JSON under "travik.widget.deckSnapshots" in the shared defaults.
// The application's indexer writes it; deck pickers and the widget read it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace travik::widgets {

struct WidgetDeck {
  QString id;
  QString name;
  int64_t due_count = 0;

  bool operator==(const WidgetDeck&) const = default;
};

inline constexpr const char* kDeckListKey = "travik.widget.deckSnapshots";

// [{"id":…,"name":…,"dueCount":…}] in that key order; "[]" when empty.
QByteArray encode_deck_list(const std::vector<WidgetDeck>& decks);
// None when the text is over 1 MiB, nests too deep or any element lacks a
// key or has one of the wrong type.
std::optional<std::vector<WidgetDeck>> decode_deck_list(const QByteArray& bytes);

// Through the shared defaults: false when the suite cannot be written.
bool store_deck_list(const std::vector<WidgetDeck>& decks);
// None when nothing is stored or what is stored does not decode.
std::optional<std::vector<WidgetDeck>> read_deck_list();

// The deck lookups every picker and query shares, over any record with an
// `id` and a `name`, keeping the list's order.
// Keeps the decks whose id is one of `ids` (compared exactly).
template <class Deck>
void keep_deck_ids(std::vector<Deck>& decks, const QStringList& ids) {
  std::erase_if(decks, [&](const Deck& deck) { return !ids.contains(deck.id); });
}
// Keeps the decks whose name contains `text`, case-insensitively; all for "".
template <class Deck>
void keep_deck_names_containing(std::vector<Deck>& decks, const QString& text) {
  if (text.isEmpty()) return;
  std::erase_if(decks, [&](const Deck& deck) { return !deck.name.contains(text, Qt::CaseInsensitive); });
}

}  // namespace travik::widgets
