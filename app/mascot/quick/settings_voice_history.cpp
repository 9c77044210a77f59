#include "app/mascot/quick/settings_voice_history.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace travik::mascot {

std::vector<std::string> SettingsVoiceHistory::read(const std::string& key) {
  const QSettings settings(settings_file_, QSettings::IniFormat);
  const QVariant value = settings.value(QString::fromStdString(key));
  std::vector<std::string> lines;
  // A single text comes back as a string, a list of texts as a list; any
  // list entry that is not text makes the whole value unreadable.
  if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList) return lines;
  for (const QVariant& entry : value.toList()) {
    if (entry.typeId() != QMetaType::QString) return {};
    lines.push_back(entry.toString().toStdString());
  }
  return lines;
}

void SettingsVoiceHistory::write(const std::string& key, const std::vector<std::string>& lines) {
  QSettings settings(settings_file_, QSettings::IniFormat);
  QStringList list;
  for (const std::string& line : lines) list.append(QString::fromStdString(line));
  settings.setValue(QString::fromStdString(key), list);
}

}  // namespace travik::mascot
