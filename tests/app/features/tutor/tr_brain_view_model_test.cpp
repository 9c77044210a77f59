/*
 * Checks that the view model opens on the generate tab, ignores tab and effort names it doesn't
 * know, and stores the effort in the standard settings file, where a newly built model finds it.
 */
#include "app/features/tutor/tr_brain_view_model.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "app/ui/settings_file.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::tutor {
namespace {

TEST(TrBrainViewModelTest, OpensOnGenerateAndKeepsTheEffortInTheSettings) {
  app::test::ensure_qt_application();
  app::test::DocumentedSettingsFile file;
  TrBrainViewModel model;
  EXPECT_EQ(model.active_tab(), "generate");
  EXPECT_EQ(model.active_index(), 1);
  model.set_active_tab("settings");  // not a sub-tab
  EXPECT_EQ(model.active_tab(), "generate");
  // Index and name are two views of one choice: 1 goes with "generate" and 2 with "explain".
  model.set_active_index(2);
  EXPECT_EQ(model.active_tab(), "explain");

  EXPECT_EQ(model.effort(), "balanced");
  model.set_effort("thinking");
  EXPECT_EQ(QSettings(ui::standard_settings_file(), QSettings::IniFormat).value("travik.trbrain.effort").toString(),
            "thinking");
  EXPECT_EQ(TrBrainViewModel().effort(), "thinking");  // a new screen reads the stored choice
  model.set_effort("warp");
  EXPECT_EQ(model.effort(), "thinking");
}

}  // namespace
}  // namespace travik::features::tutor
