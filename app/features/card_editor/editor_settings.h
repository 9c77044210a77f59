// The card editor's small persistent settings: the pin map (JSON under
// "travik_frozen_fields") and the dictionary service's base address. The
// application keeps them in its settings file; tests use a map in memory.
#pragma once

#include <QString>

namespace travik::features::card_editor {

class EditorSettings {
 public:
  virtual ~EditorSettings() = default;
  // The stored pin map JSON; empty when none is stored.
  virtual QString pin_map_json() const = 0;
  virtual void set_pin_map_json(const QString& json) = 0;
  // The dictionary service's base address (an https address).
  virtual QString dictionary_base_url() const = 0;
};

// A settings file: the application's (AppServices::settings_file()).
class QSettingsEditorSettings final : public EditorSettings {
 public:
  explicit QSettingsEditorSettings(QString file);
  QString pin_map_json() const override;
  void set_pin_map_json(const QString& json) override;
  QString dictionary_base_url() const override;

 private:
  QString file_;
};

}  // namespace travik::features::card_editor
