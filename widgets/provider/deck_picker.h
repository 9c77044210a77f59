// The "Choose Deck" list: "All Decks" (the empty id) first, then the decks
// the application last stored, read afresh on every call.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace travik::widgets {

inline constexpr const char* kChooseDeckTitle = "Choose Deck";
inline constexpr const char* kAllDecksName = "All Decks";

struct WidgetDeckEntity {
  QString id;
  QString name;

  bool operator==(const WidgetDeckEntity&) const = default;
};

std::vector<WidgetDeckEntity> load_deck_entities();
// The entities whose id is one of `ids`, in the list's order.
std::vector<WidgetDeckEntity> deck_entities_for(const QStringList& ids);
// Every entity whose name contains `text`, case-insensitively; all for "".
std::vector<WidgetDeckEntity> deck_entities_matching(const QString& text);

}  // namespace travik::widgets
