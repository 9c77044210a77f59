// The social records as QML reads them: one map per record, ids as
// lower-case UUID texts.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include "social_records.h"
#include "social_tab_rebuild.h"

namespace travik::features::social {

QVariantMap variant_of(const Friend& f);
QVariantMap variant_of(const FriendRequest& r);
QVariantMap variant_of(const BlockedUser& b);
QVariantMap variant_of(const SearchResult& s);
QVariantMap variant_of(const Nudge& n);
QVariantMap variant_of(const LeaderboardRow& row);
QVariantMap variant_of(const ActivityEntry& entry);

template <class T>
QVariantList variants_of(const QList<T>& items) {
  QVariantList list;
  for (const T& item : items) list.push_back(variant_of(item));
  return list;
}

// The nudge button's toast for a failed nudge to `handle`.
QString nudge_button_toast(const NudgeError& error, const QString& handle);

}  // namespace travik::features::social
