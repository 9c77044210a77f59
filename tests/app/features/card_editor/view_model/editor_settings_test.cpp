// The card editor keeps its pins and its dictionary address in the
// application's one settings file.
#include "app/features/card_editor/editor_settings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::card_editor {
namespace {

TEST(QSettingsEditorSettingsTest, ReadsAndWritesTheApplicationsSettingsFile) {
  app::test::ensure_qt_application();
  const app::test::DocumentedSettingsFile file;
  // Written before the settings object is made, so the address it reads can only come from this
  // file.
  file.write("[cardEditor]\ndictionaryBaseUrl=https://dictionary.example\n");

  QSettingsEditorSettings settings(file.path());
  EXPECT_EQ(settings.dictionary_base_url(), "https://dictionary.example");
  EXPECT_TRUE(settings.pin_map_json().isEmpty());
  settings.set_pin_map_json(R"({"basic":["Front"]})");
  // A second QSettings on the same path looks the value up by its raw key. That key stands outside
  // the [cardEditor] group that holds the address, so renaming or moving it would lose pins
  // already saved.
  EXPECT_EQ(QSettings(file.path(), QSettings::IniFormat).value("travik_frozen_fields").toString(),
            R"({"basic":["Front"]})");
  EXPECT_EQ(settings.pin_map_json(), R"({"basic":["Front"]})");
}

}  // namespace
}  // namespace travik::features::card_editor
