// What the card browser's filters and sheets look up: the user's tags, the
// knowledge index's topics and question types, and the decks (the names the
// rows show, the tree the move sheet and the deck filter offer).
//
// Tags and index names are read once for the life of the screen; a failed
// read is logged, not shown, and not retried. The decks are read with the
// first search, again by loadDecks(), and again after a deck change.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <string>
#include <vector>

#include "browser_core.h"
#include "browser_route.h"

namespace travik::features::browser {

class BrowserLookupsViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The browser view model owns its lookups")
  // [{ id, name }], by name.
  Q_PROPERTY(QVariantList availableTags READ available_tags NOTIFY tagsChanged)
  Q_PROPERTY(bool kbIndexed READ kb_indexed NOTIFY indexChanged)
  Q_PROPERTY(QStringList topicNames READ topic_names NOTIFY indexChanged)
  Q_PROPERTY(QStringList questionTypeNames READ question_type_names NOTIFY indexChanged)
  // Where the selection can move: [{ id, name, depth }], the deck tree in
  // order; filled by loadDecks() and by the first search.
  Q_PROPERTY(QVariantList moveDestinations READ move_destinations NOTIFY decksChanged)

 public:
  // Reads through `route`, which outlives it.
  explicit BrowserLookupsViewModel(BrowserRoute& route, QObject* parent = nullptr);

  QVariantList available_tags() const;
  bool kb_indexed() const { return index_.indexed; }
  QStringList topic_names() const;
  QStringList question_type_names() const;
  QVariantList move_destinations() const;

  // Deck id -> name; empty until the decks were read.
  const std::map<std::string, std::string>& deck_names() const { return deck_names_; }
  // The decks as read (none: unknown, to be read with the next search).
  void set_decks(std::vector<DeckEntry> decks);
  // A tag just created joins the offered ones, unless it is among them.
  void add_tag(const facade::FfiTag& tag);

  Q_INVOKABLE void loadTagsIfNeeded();
  Q_INVOKABLE void loadKbStatusIfNeeded();
  // The tag's name; "Tag" for an id not among the loaded tags.
  Q_INVOKABLE QString tagName(const QString& tag_id) const;
  // The topics a popover query shows.
  Q_INVOKABLE QStringList filteredTopics(const QString& query) const;
  // Reads the deck list again (for the move sheet).
  Q_INVOKABLE void loadDecks();
  // The move destinations whose name contains the query (trimmed, letter case
  // ignored), in tree order; all of them for an empty query.
  Q_INVOKABLE QVariantList moveDestinationsMatching(const QString& query) const;

 signals:
  void tagsChanged();
  void indexChanged();
  void decksChanged();

 private:
  BrowserRoute& route_;
  std::vector<DeckEntry> decks_;
  std::map<std::string, std::string> deck_names_;  // id -> name, from decks_
  std::vector<facade::FfiTag> available_tags_;
  bool has_loaded_tags_ = false;
  IndexNames index_;
  bool has_loaded_index_ = false;
};

}  // namespace travik::features::browser
