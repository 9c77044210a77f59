#include "shop_texts.h"

#include <QDateTime>

#include "shop_records.h"

namespace travik::features::shop {

QString ShopTexts::countdownText(qint64 remainingSeconds) const {
  return QString::fromStdString(countdown_text(remainingSeconds));
}

QString ShopTexts::countdownAccessibility(qint64 remainingSeconds) const {
  return QString::fromStdString(countdown_accessibility(remainingSeconds));
}

qint64 ShopTexts::secondsUntil(const QDateTime& expiresAt) const {
  if (!expiresAt.isValid()) return 0;
  return QDateTime::currentDateTime().msecsTo(expiresAt) / 1000;
}

}  // namespace travik::features::shop
