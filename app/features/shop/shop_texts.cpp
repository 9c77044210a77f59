/*
 * Exposes the countdown functions of the shop records to QML, converting their std::string results
 * to QString and adding no logic.
 */
#include "shop_texts.h"

#include "shop_records.h"

namespace travik::features::shop {

QString ShopTexts::countdownText(qint64 remainingSeconds) const {
  return QString::fromStdString(countdown_text(remainingSeconds));
}

QString ShopTexts::countdownAccessibility(qint64 remainingSeconds) const {
  return QString::fromStdString(countdown_accessibility(remainingSeconds));
}

}  // namespace travik::features::shop
