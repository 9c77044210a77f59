#include "app/shell/account/last_sync_text.h"

#include <array>

namespace travik::app {
namespace {

struct Unit {
  qint64 seconds;
  const char* one;
  const char* many;
};

// From the largest down; a count of the first unit that fits is told.
constexpr std::array<Unit, 6> kUnits{{
    {365 * 86400, "yr.", "yr."},
    {30 * 86400, "mo.", "mo."},
    {7 * 86400, "wk.", "wk."},
    {86400, "day", "days"},
    {3600, "hr.", "hr."},
    {60, "min.", "min."},
}};

}  // namespace

QString last_sync_text(const QDateTime& last_success, const QDateTime& now) {
  if (!last_success.isValid()) return "Not yet";
  const qint64 seconds = last_success.secsTo(now);
  if (seconds < 30) return "Just now";
  for (const Unit& unit : kUnits) {
    const qint64 count = seconds / unit.seconds;
    if (count >= 1) return QString("%1 %2 ago").arg(count).arg(count == 1 ? unit.one : unit.many);
  }
  return QString("%1 sec. ago").arg(seconds);
}

}  // namespace travik::app
