/*
 * Reads the list afresh from the INI file on each call and keeps no copy in memory, so a subject
 * added elsewhere is seen once it is in the file.
 */
#include "installed_starter_subjects.h"

#include <QSettings>

namespace travik::features::sharing {

QStringList installed_starter_subjects(const QString& settings_file) {
  const QVariant stored = QSettings(settings_file, QSettings::IniFormat).value(kInstalledStarterSubjectsKey);
  QStringList installed;
  if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList) {
    for (const QVariant& entry : stored.toList()) {
      // One entry that isn't text discards the whole list, not just that entry.
      if (entry.typeId() != QMetaType::QString) return {};
      if (!installed.contains(entry.toString())) installed << entry.toString();
    }
  } else if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) {
    installed << stored.toString();  // a list of one is stored as its text
  }
  return installed;
}

QStringList remember_installed_starter_subject(const QString& settings_file, const QString& subject) {
  QStringList installed = installed_starter_subjects(settings_file);
  if (installed.contains(subject)) return installed;
  installed << subject;
  QSettings settings(settings_file, QSettings::IniFormat);
  settings.setValue(kInstalledStarterSubjectsKey, installed);
  // Writes the change to the file now, so the next read through another QSettings object finds it.
  settings.sync();
  return installed;
}

}  // namespace travik::features::sharing
