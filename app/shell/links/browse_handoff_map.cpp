/*
 * Converts a BrowseHandoff to a map with a single key and back. The key names the kind and its
 * value carries the text, the id list or, for formula cards, just true. Both directions must use
 * the same key names, or a handoff would not survive the round trip.
 */
#include "app/shell/links/browse_handoff_map.h"
#include "app/ui/text/core_text.h"

#include <QStringList>

namespace travik::app {

namespace {

using ui::q;
std::string s(const QVariant& value) { return value.toString().toStdString(); }

}  // namespace

QVariantMap handoff_map(const BrowseHandoff& handoff) {
  using Kind = BrowseHandoff::Kind;
  switch (handoff.kind) {
    case Kind::Topic: return {{"topic", q(handoff.value)}};
    case Kind::QuestionType: return {{"questionType", q(handoff.value)}};
    case Kind::CardId: return {{"cardId", q(handoff.value)}};
    case Kind::CardIds: {
      QStringList ids;
      ids.reserve(static_cast<qsizetype>(handoff.ids.size()));
      for (const auto& id : handoff.ids) ids << q(id);
      // An empty list still writes the key, so it comes back as CardIds with no ids.
      return {{"cardIds", ids}};
    }
    case Kind::Deck: return {{"deck", q(handoff.value)}};
    case Kind::Query: return {{"query", q(handoff.value)}};
    case Kind::Formula: return {{"formula", true}};
  }
  return {};
}

std::optional<BrowseHandoff> handoff_from_map(const QVariantMap& map) {
  using Kind = BrowseHandoff::Kind;
  // The order of these checks decides when a map has several keys: one with cardIds and topic
  // becomes CardIds, and topic is ignored.
  if (map.contains("cardIds")) {
    BrowseHandoff handoff{Kind::CardIds, {}, {}};
    for (const auto& id : map.value("cardIds").toStringList()) handoff.ids.push_back(id.toStdString());
    return handoff;
  }
  if (map.contains("cardId")) return BrowseHandoff{Kind::CardId, s(map.value("cardId")), {}};
  // Presence is what counts, so an empty topic still gives a Topic handoff with an empty value.
  if (map.contains("topic")) return BrowseHandoff{Kind::Topic, s(map.value("topic")), {}};
  if (map.contains("questionType")) return BrowseHandoff{Kind::QuestionType, s(map.value("questionType")), {}};
  if (map.contains("deck")) return BrowseHandoff{Kind::Deck, s(map.value("deck")), {}};
  if (map.contains("query")) return BrowseHandoff{Kind::Query, s(map.value("query")), {}};
  // Tested by value, not presence; a missing key reads as false.
  if (map.value("formula").toBool()) return BrowseHandoff{Kind::Formula, {}, {}};
  return std::nullopt;
}

}  // namespace travik::app
