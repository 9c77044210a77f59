/*
 * Reads and writes single values in an INI file through a short-lived QSettings per call, so the
 * object itself holds only the file's name.
 */
#include "editor_settings.h"

#include <QSettings>
#include <utility>

namespace travik::features::card_editor {
namespace {

constexpr char kPinMapKey[] = "travik_frozen_fields";
constexpr char kDictionaryKey[] = "cardEditor/dictionaryBaseUrl";
// A public dictionary answering /api/v2/entries/en/<word>.
constexpr char kDefaultDictionary[] = "https://api.dictionaryapi.dev";

}  // namespace

QSettingsEditorSettings::QSettingsEditorSettings(QString file) : file_(std::move(file)) {}

QString QSettingsEditorSettings::pin_map_json() const {
  return QSettings(file_, QSettings::IniFormat).value(kPinMapKey).toString();
}

void QSettingsEditorSettings::set_pin_map_json(const QString& json) {
  // The temporary QSettings writes the change out when it is destroyed at the end of this
  // statement.
  QSettings(file_, QSettings::IniFormat).setValue(kPinMapKey, json);
}

QString QSettingsEditorSettings::dictionary_base_url() const {
  // The default applies only while the key is absent; a stored empty value comes back empty.
  return QSettings(file_, QSettings::IniFormat).value(kDictionaryKey, QString(kDefaultDictionary)).toString();
}

}  // namespace travik::features::card_editor
