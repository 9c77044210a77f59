/*
 * Keeps the last applied plugin revocation list and its version in the settings under two keys. An
 * applied result writes both, and start-up reads each back on its own. The version may be stored
 * as a signed number or as decimal text, so the reader goes through text and accepts either form.
 */
#include "app/shell/updates/revocation_cache.h"

#include <QStringList>
#include <limits>

namespace travik::app {

std::optional<std::string> cached_revocation_list(const QSettings& settings) {
  if (!settings.contains(kRevocationListKey)) return std::nullopt;
  return settings.value(kRevocationListKey).toString().toStdString();
}

uint64_t cached_revocation_version(const QSettings& settings) {
  const QString text = settings.value(kRevocationVersionKey).toString().trimmed();
  bool ok = false;
  // The signed parse goes first so that "-3" ends as 0. Text it rejects gets the unsigned parse,
  // which still reads 9223372036854775808 in full; empty or non-numeric text fails both and gives
  // 0.
  const qint64 signed_value = text.toLongLong(&ok);
  if (ok) return signed_value < 1 ? 0 : static_cast<uint64_t>(signed_value);
  const quint64 unsigned_value = text.toULongLong(&ok);
  return ok ? unsigned_value : 0;
}

std::optional<QString> store_revocation_result(QSettings& settings, const facade::FfiRevocationResult& result) {
  if (!result.applied) {
    if (result.error.empty()) return std::nullopt;
    return "[TravikCore] revocation refresh not applied: " + QString::fromStdString(result.error);
  }
  settings.setValue(kRevocationListKey, QString::fromStdString(result.signed_json));
  if (result.new_version <= static_cast<uint64_t>(std::numeric_limits<qint64>::max())) {
    settings.setValue(kRevocationVersionKey, static_cast<qint64>(result.new_version));
  } else {
    settings.setValue(kRevocationVersionKey, QString::number(result.new_version));
  }
  // The list and version are already stored by now; without blocked ids only the printed line is
  // left out.
  if (result.revoked_ids.empty()) return std::nullopt;
  QStringList ids;
  for (const std::string& id : result.revoked_ids) ids << QString::fromStdString(id);
  return "[TravikCore] revocation applied v" + QString::number(result.new_version) + "; blocked: " + ids.join(", ");
}

}  // namespace travik::app
