// The review session keeps its owed bonuses, queued replays and records in
// the application's one settings file, beside the user's own settings.
#include "app/features/review/settings_blob_store.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::review {
namespace {

TEST(SettingsBlobStoreTest, KeepsItsValuesInTheApplicationsSettingsFile) {
  app::test::ensure_qt_application();
  const app::test::DocumentedSettingsFile file;
  file.write("[General]\ndeepFocusDefault=true\n");
  {
    SettingsBlobStore store(file.path());
    EXPECT_EQ(store.read("deepFocusDefault"), QByteArray("true"));
    EXPECT_EQ(store.read("pendingReplays"), std::nullopt);
    store.write("pendingReplays", "[1,2]");
  }
  EXPECT_EQ(QSettings(file.path(), QSettings::IniFormat).value("pendingReplays").toByteArray(), "[1,2]");
  SettingsBlobStore reopened(file.path());
  reopened.remove("pendingReplays");
  EXPECT_EQ(reopened.read("pendingReplays"), std::nullopt);
}

}  // namespace
}  // namespace travik::features::review
