/*
 * Keeps each blob as one value under its key in the settings file.
 */
#include "settings_blob_store.h"

namespace travik::features::review {

std::optional<QByteArray> SettingsBlobStore::read(const QString& key) const {
  const QVariant value = settings_.value(key);
  // An absent key gives an invalid QVariant; without this check it would come back as an empty
  // array, not as nullopt.
  if (!value.isValid()) return std::nullopt;
  return value.toByteArray();
}

void SettingsBlobStore::write(const QString& key, const QByteArray& value) { settings_.setValue(key, value); }

void SettingsBlobStore::remove(const QString& key) { settings_.remove(key); }

}  // namespace travik::features::review
