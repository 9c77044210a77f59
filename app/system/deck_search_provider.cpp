/*
 * Serves desktop searches by turning the stored decks into result ids and turning those ids back
 * into decks. The desktop first asks for ids, may narrow them as the user types, then asks for
 * their details and finally activates one. No search state is kept between calls: each of these
 * steps reads the deck list again, so decks removed in the meantime drop out.
 */
#include "deck_search_provider.h"

#include <QDBusMetaType>

#include "app/system/deck_entity_query.h"
#include "app/system/search_provider2_adaptor.h"

namespace travik::system {
namespace {

constexpr const char kResultPrefix[] = "deck:";
constexpr const char kIconName[] = "travik";

QString result_id(const DeckEntity& deck) { return kResultPrefix + deck.id; }

QStringList result_ids(const std::vector<DeckEntity>& decks) {
  QStringList ids;
  for (const auto& deck : decks) ids << result_id(deck);
  return ids;
}

QStringList deck_ids(const QStringList& result_ids) {
  QStringList ids;
  for (const QString& id : result_ids) {
    // sizeof counts the closing null, so 6 - 1 = 5 characters are cut and "deck:42" gives "42".
    // Ids without the prefix are dropped.
    if (id.startsWith(kResultPrefix)) ids << id.mid(int(sizeof(kResultPrefix)) - 1);
  }
  return ids;
}

}  // namespace

DeckSearchProvider::DeckSearchProvider(Actions actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {
  // Qt D-Bus must know this list type before result_metas can send it.
  qDBusRegisterMetaType<QList<QVariantMap>>();
  // The adaptor is a child of this object, which owns it and exports it through registerObject.
  new SearchProvider2Adaptor(this);
}

QStringList DeckSearchProvider::initial_results(const QStringList& terms) const {
  if (!may_list()) return {};
  return result_ids(deck_entities_matching_all(terms));
}

QStringList DeckSearchProvider::subsearch_results(const QStringList& previous, const QStringList& terms) const {
  if (!may_list()) return {};
  auto decks = deck_entities_matching_all(terms);
  // The terms are matched afresh and then limited to the previous results, so narrowing cannot add
  // a deck.
  widgets::keep_deck_ids(decks, deck_ids(previous));
  return result_ids(decks);
}

QList<QVariantMap> DeckSearchProvider::result_metas(const QStringList& ids) const {
  QList<QVariantMap> metas;
  if (!may_list()) return metas;
  for (const auto& deck : deck_entities_with_ids(deck_ids(ids))) {
    metas.append({{"id", result_id(deck)},
                  {"name", deck.name},
                  {"description", deck_entity_subtitle(deck)},
                  {"gicon", QString(kIconName)}});
  }
  return metas;
}

void DeckSearchProvider::activate(const QString& id) {
  // Only a deck the list still holds: a deleted deck has no screen to open.
  const auto decks = deck_entities_with_ids(deck_ids({id}));
  if (decks.empty() || !actions_.open_deck) return;
  actions_.open_deck(decks.front().id);
}

void DeckSearchProvider::launch_search() {
  if (actions_.open_app) actions_.open_app();
}

bool DeckSearchProvider::register_on(QDBusConnection bus) {
  // The object is registered before the name is taken, so a caller that sees the name finds the
  // object there.
  return bus.isConnected() && bus.registerObject(kSearchProviderPath, this) &&
         bus.registerService(kSearchProviderService);
}

}  // namespace travik::system
