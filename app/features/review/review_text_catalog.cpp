/*
 * Gives QML the words the review screens show. Most methods pass their numbers to the rule
 * functions in review/logic and convert the result to a QString; the progress label, tier names,
 * flag names and interval fallback are decided here. The object keeps no state, so a text depends
 * on its arguments alone and the methods may be called in any order.
 */
#include "review_text_catalog.h"

#include "review/logic/health_texts.h"
#include "review/logic/review_texts.h"
#include "app/ui/text/core_text.h"

namespace travik::features {

namespace rt = travik::review;

namespace {
using ui::q;
}  // namespace

QString ReviewTextCatalog::clock(qint64 seconds) const { return q(rt::card_timer_text(seconds)); }
QString ReviewTextCatalog::endSessionTitle() const { return QString::fromUtf8(rt::kEndSessionTitle); }
QString ReviewTextCatalog::endSessionMessage(int reviewed, int total) const {
  return q(rt::end_session_message(reviewed, total));
}
QString ReviewTextCatalog::endSessionConfirm() const { return QString::fromUtf8(rt::kEndSessionConfirm); }
QString ReviewTextCatalog::endSessionCancel() const { return QString::fromUtf8(rt::kEndSessionCancel); }

QString ReviewTextCatalog::progressLabel(int reviewed, int total) const {
  // The wording has no singular form: 1 of 1 gives "1 of 1 cards reviewed".
  return QStringLiteral("%1 of %2 cards reviewed").arg(reviewed).arg(total);
}

QString ReviewTextCatalog::recap(bool isPerfect, int reviewed, qint64 gems, bool isDouble) const {
  return q(rt::session_recap(isPerfect, reviewed, gems, isDouble));
}

// Goes from points to tier to word. healthTier() starts from the same health_tier(), so the word
// and the bar's colour change at the same limits.
QString ReviewTextCatalog::healthStatus(double hp) const { return q(rt::health_status_word(rt::health_tier(hp))); }

QString ReviewTextCatalog::healthTier(double hp) const {
  switch (rt::health_tier(hp)) {
    case rt::HealthTier::Healthy: return QStringLiteral("healthy");
    case rt::HealthTier::Low: return QStringLiteral("low");
    // Leaves the switch for the return below it, so a value outside the three tiers also reads
    // "critical" and every path returns a text.
    case rt::HealthTier::Critical: break;
  }
  return QStringLiteral("critical");
}

QString ReviewTextCatalog::healthPoints(double hp) const { return q(rt::health_points_text(hp)); }
QString ReviewTextCatalog::healthSummary(double hp, int combo, bool fever, double perSecond) const {
  return q(rt::health_summary(hp, combo, fever, perSecond));
}
QString ReviewTextCatalog::drainRate(double perSecond) const { return q(rt::drain_rate_text(perSecond)); }
QString ReviewTextCatalog::comboBadge(int combo, bool fever) const { return q(rt::combo_badge_text(combo, fever)); }
QString ReviewTextCatalog::accuracy(double percent) const { return q(rt::accuracy_text(percent)); }

// Zero and unknown values are kept apart: 0 gives "No Flag", while 5 or -1 gives "None".
QString ReviewTextCatalog::flagName(int flag) const {
  switch (flag) {
    case 0: return QStringLiteral("No Flag");
    case 1: return QStringLiteral("Red");
    case 2: return QStringLiteral("Orange");
    case 3: return QStringLiteral("Green");
    case 4: return QStringLiteral("Blue");
    default: return QStringLiteral("None");
  }
}

// Shares the numbering of flagName(), so a new flag needs a case in both. Here 0 has no case of
// its own and gets the same neutral token as an unknown value.
QString ReviewTextCatalog::flagColorRole(int flag) const {
  switch (flag) {
    case 1: return QStringLiteral("danger");
    case 2: return QStringLiteral("warning");
    case 3: return QStringLiteral("success");
    case 4: return QStringLiteral("infoBlue");
    default: return QStringLiteral("textTertiary");
  }
}

QString ReviewTextCatalog::interval(const QString& preview) const {
  return preview.isEmpty() ? QStringLiteral("?") : preview;
}

}  // namespace travik::features
