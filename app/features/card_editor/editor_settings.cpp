#include "editor_settings.h"

#include <QSettings>

namespace travik::features::card_editor {
namespace {

constexpr char kPinMapKey[] = "travik_frozen_fields";
constexpr char kDictionaryKey[] = "cardEditor/dictionaryBaseUrl";
// A public dictionary answering /api/v2/entries/en/<word>.
constexpr char kDefaultDictionary[] = "https://api.dictionaryapi.dev";

}  // namespace

QString QSettingsEditorSettings::pin_map_json() const { return QSettings().value(kPinMapKey).toString(); }

void QSettingsEditorSettings::set_pin_map_json(const QString& json) { QSettings().setValue(kPinMapKey, json); }

QString QSettingsEditorSettings::dictionary_base_url() const {
  return QSettings().value(kDictionaryKey, QString(kDefaultDictionary)).toString();
}

}  // namespace travik::features::card_editor
