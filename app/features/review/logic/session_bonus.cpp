/*
 * Tracks owed bonuses purely in the store, so each call starts from the saved count. Absent,
 * negative or unreadable values count as 0.
 */
#include "review/logic/session_bonus.h"

#include <algorithm>

namespace travik::review {

int PendingSessionBonuses::count() const {
  const auto stored = store_.read(QString::fromLatin1(kStorageKey));
  if (!stored) return 0;
  const QByteArray text = stored->trimmed().toLower();
  if (text == "true") return 1;
  bool ok = false;
  const int count = text.toInt(&ok);
  return ok ? std::max(count, 0) : 0;
}

void PendingSessionBonuses::add_one() { store_count(count() + 1); }

void PendingSessionBonuses::pay(const std::function<bool()>& award) {
  for (int owed = count(); owed > 0; --owed) {
    if (!award()) return;
    // Saving after each success keeps the count exact: with 3 owed and the second award failing, 2
    // stay stored.
    store_count(owed - 1);
  }
}

void PendingSessionBonuses::store_count(int count) {
  if (count <= 0) {
    store_.remove(QString::fromLatin1(kStorageKey));
  } else {
    store_.write(QString::fromLatin1(kStorageKey), QByteArray::number(count));
  }
}

}  // namespace travik::review
