// A profile (or a test) that gives the application a settings file of its
// own keeps the AI settings there: the standard file in the user's
// configuration folder is neither read nor written.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/features/tutor/ai_provider_settings_view_model.h"
#include "app/features/tutor/ai_usage_view_model.h"
#include "app/features/tutor/tr_brain_view_model.h"
#include "app/shell/ai/ai_config.h"
#include "app/shell/frame/app_services.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::tutor {
namespace {

// A file that can't be opened reads as empty, so a missing standard file would fail the comparison
// with its seeded text.
QByteArray bytes_of(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both files are seeded with different values, so each value read tells which file it came from.
// The view models and the route share one services object, and the standard file is compared at
// the end.
TEST(ProfileSettingsFileTest, TheAiSettingsLiveInTheFileTheServicesName) {
  app::test::ensure_qt_application();
  const app::test::DocumentedSettingsFile standard;
  const QByteArray standard_text =
      "[General]\nai_base_url=http://standard.invalid\nai_model=standard-model\n"
      "travik_install_id=standard-install\ntravik.trbrain.effort=fast\n";
  standard.write(standard_text);
  QTemporaryDir profile;
  const QString file = profile.filePath("settings.ini");
  {
    // QSettings writes pending changes when it is destroyed, so this inner scope puts the values
    // on disk before the services are built.
    QSettings seeded(file, QSettings::IniFormat);
    seeded.setValue("ai_model", "phi3");
    seeded.setValue("travik_install_id", "profile-install");
  }
  app::AppServices services(app::AppServices::Parts{
      .clock = app::AppClock::system(),
      .core = [] { return std::shared_ptr<facade::TravikDatabase>(); },
      .settings_file = file,
  });
  ASSERT_EQ(services.settings_file(), file);

  AiProviderSettingsViewModel provider;
  provider.set_services(&services);
  EXPECT_EQ(provider.selected_model(), "phi3");
  // The profile has no base URL, so the default must appear and not the one in the standard file.
  EXPECT_EQ(provider.ollama_url(), "http://127.0.0.1:11434");
  provider.set_ollama_url("http://10.0.0.7:11434");

  TrBrainViewModel brain;
  brain.set_services(&services);
  // Here too the key is missing from the profile; "fast" would mean that the standard file had
  // been read.
  EXPECT_EQ(brain.effort(), "balanced");
  brain.set_effort("thinking");
  EXPECT_EQ(brain.effort(), "thinking");

  AiUsageViewModel usage;
  usage.set_services(&services);
  EXPECT_EQ(usage.install_id(), "profile-install");

  // route_of returns a callable that is run at once. It comes after set_ollama_url, so the route
  // must carry the address just set through the provider.
  const auto route = app::ai_config::route_of(&services)();
  EXPECT_EQ(route.base_url, "http://10.0.0.7:11434");
  EXPECT_EQ(route.model, "phi3");
  EXPECT_EQ(route.install_id, "profile-install");

  const QSettings written(file, QSettings::IniFormat);
  EXPECT_EQ(written.value("ai_base_url").toString(), "http://10.0.0.7:11434");
  EXPECT_EQ(written.value("travik.trbrain.effort").toString(), "thinking");
  // Comparing bytes and not values also catches a rewrite that only adds a key or changes the
  // order.
  EXPECT_EQ(bytes_of(standard.path()), standard_text);
}

TEST(ProfileSettingsFileTest, ServicesGivenNoFileUseTheStandardOne) {
  app::test::ensure_qt_application();
  const app::test::DocumentedSettingsFile standard;
  // Parts names no settings file here. These services and a null services pointer must both
  // resolve to the standard path.
  const app::AppServices services(app::AppServices::Parts{.clock = app::AppClock::system()});
  EXPECT_EQ(services.settings_file(), standard.path());
  EXPECT_EQ(app::settings_file_of(nullptr), standard.path());
}

}  // namespace
}  // namespace travik::features::tutor
