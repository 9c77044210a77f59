// Makes decks findable from desktop search: an index file the application
// owns, with one item "deck:<id>" per deck, replaced whole at every dashboard
// load (so deleted decks and another account's decks leave it). Indexing also
// writes the deck list the widgets' deck pickers read.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace travik::system {

struct IndexedDeck {
  QString id;
  QString name;
  QString description;
  int64_t due_count = 0;
};

struct DeckSearchItem {
  QString id;  // "deck:<deck id>"
  QString title;
  std::optional<QString> description;  // none when the deck has none
  QStringList keywords;

  bool operator==(const DeckSearchItem&) const = default;
};

inline constexpr const char* kDeckSearchDomain = "ai.travik.decks";

DeckSearchItem deck_search_item(const IndexedDeck& deck);

class DeckSearchIndex {
 public:
  // `file` is the index's path in the application's data folder.
  explicit DeckSearchIndex(QString file) : file_(std::move(file)) {}

  // Replaces the index and the widgets' deck list; the error text of the
  // index write, if it failed (the deck list is written regardless).
  std::optional<QString> index(const std::vector<IndexedDeck>& decks) const;
  // The items as stored; empty when the file is absent, oversized or damaged.
  std::vector<DeckSearchItem> items() const;

  const QString& file() const { return file_; }

 private:
  QString file_;
};

}  // namespace travik::system
