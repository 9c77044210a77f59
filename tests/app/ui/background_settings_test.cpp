/*
 * Drives BackgroundSettings the way the picker would: choose a preset, transparency or an image,
 * then read back what is stored, what is drawn and which tile is marked. Each test gets temporary
 * folders for the settings file, the imported copy and the source pictures. Imports finish later
 * through the event loop, so the import helper waits for them. What is drawn also depends on the
 * onboarding flag and on whether windows have an alpha channel, which the fixture turns on before
 * creating the object.
 */
#include "app/ui/backgrounds/background_settings.h"

#include "tests/app/ui/source_files.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace travik::ui {
namespace {

const QString kDecodeMessage = "Could not decode this image. Supported formats: JPEG, PNG, WebP, TIFF, GIF, BMP.";

class BackgroundSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt keeps referring to argc and argv for as long as the application object lives, so they are
    // static and not locals of this function.
    static int argc = 1;
    static char name[] = "background_settings_test";
    static char* argv[] = {name, nullptr};
    // A process may hold only one application object, so one that already exists is reused.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QCoreApplication::setOrganizationName("travik-tests");
    QCoreApplication::setApplicationName("background-settings");
  }

  void SetUp() override {
    // As on a desktop that composites, unless a test says otherwise.
    QQuickWindow::setDefaultAlphaBuffer(true);
    // Comes after the alpha flag is set, so the object starts out with transparency available.
    make_settings();
  }
  // The flag is shared by the whole process, so it is put back for tests outside this fixture.
  void TearDown() override { QQuickWindow::setDefaultAlphaBuffer(false); }

  void make_settings() {
    // Every test starts from empty stored settings of its own.
    settings_ = std::make_unique<BackgroundSettings>(config_.filePath("settings.ini"));
    // Imported copies go below this temporary folder, in "Travik".
    settings_->set_data_root(data_.path());
  }

  QString write_png(const QString& name) { return test_files::write_png(QDir(sources_.path()), name); }
  QString write_text(const QString& name) { return test_files::write_text(QDir(sources_.path()), name); }

  // Imports and waits for the result to land on this thread.
  void import(const QString& path) {
    // The spy exists before the import starts, so no change is missed. The loop checks the flag
    // itself, so an import that has already finished needs no wait, and each wait runs the event
    // loop for up to 5 seconds.
    QSignalSpy importing(settings_.get(), &BackgroundSettings::importingChanged);
    settings_->importImage(QUrl::fromLocalFile(path));
    while (settings_->importing()) ASSERT_TRUE(importing.wait(5000));
  }

  QTemporaryDir config_;
  QTemporaryDir data_;
  QTemporaryDir sources_;
  std::unique_ptr<BackgroundSettings> settings_;
};

// The application leaves the organisation name empty; the background
// choice must still land in the application's one settings file.
TEST_F(BackgroundSettingsTest, WritesOnlyTheApplicationSettingsFile) {
  QTemporaryDir config_home;
  // The environment variable and both application names belong to the whole process; they are kept
  // here and put back at the end for the tests that follow.
  const QByteArray saved_config_home = qgetenv("XDG_CONFIG_HOME");
  const QString saved_organisation = QCoreApplication::organizationName();
  const QString saved_application = QCoreApplication::applicationName();
  // The location and the names must be in place before create(), which is given no path of its
  // own.
  qputenv("XDG_CONFIG_HOME", config_home.path().toLocal8Bit());
  QCoreApplication::setOrganizationName(QString());
  QCoreApplication::setApplicationName("Travik");
  {
    // The inner block destroys the instance before the folder is searched, so anything written on
    // destruction is found too.
    std::unique_ptr<BackgroundSettings> engine_instance(BackgroundSettings::create(nullptr, nullptr));
    engine_instance->selectPreset("midnight_plum");
  }
  QStringList files;
  QDirIterator it(config_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(config_home.path()).relativeFilePath(it.next());
  // The search covers subfolders and hidden files, so a second settings file anywhere below the
  // configuration folder would fail this. An empty organisation name adds no folder level.
  EXPECT_EQ(files, QStringList{"Travik/settings.ini"});
  EXPECT_EQ(
      QSettings(config_home.filePath("Travik/settings.ini"), QSettings::IniFormat).value("travik.backgroundPreset"),
      "midnight_plum");
  qputenv("XDG_CONFIG_HOME", saved_config_home);
  QCoreApplication::setOrganizationName(saved_organisation);
  QCoreApplication::setApplicationName(saved_application);
}

TEST_F(BackgroundSettingsTest, DefaultsDrawInkIndigoAndAnUnknownStoredTextStaysStored) {
  EXPECT_EQ(settings_->preset_raw(), "ink_indigo");
  EXPECT_EQ(settings_->content(), "preset");
  EXPECT_TRUE(settings_->isPresetSelected("ink_indigo"));

  // The text is stored unchecked and only mapped to a known preset when drawn, so preset_raw and
  // effective_preset differ here.
  settings_->selectPreset("JET_BLACK");
  EXPECT_EQ(settings_->effective_preset(), "ink_indigo");
  EXPECT_EQ(settings_->preset_raw(), "JET_BLACK");
}

TEST_F(BackgroundSettingsTest, TransparentKeepsThePresetAndShowsNothingOnlyAfterOnboarding) {
  settings_->selectPreset("jet_black");
  settings_->selectTransparent();
  EXPECT_TRUE(settings_->isTransparentSelected());
  // The preset stays stored but its tile is no longer marked, so the picker shows a single choice.
  EXPECT_FALSE(settings_->isPresetSelected("jet_black"));
  EXPECT_EQ(settings_->preset_raw(), "jet_black");
  EXPECT_EQ(settings_->content(), "preset");  // onboarding not yet complete

  // Nothing is chosen again here; the same stored choice goes from drawing the preset to showing
  // nothing.
  settings_->set_onboarding_completed(true);
  EXPECT_EQ(settings_->content(), "nothing");

  // Choosing a preset also ends transparency, while choosing transparency leaves the preset alone.
  settings_->selectPreset("mosaic");
  EXPECT_FALSE(settings_->transparent_window());
  EXPECT_TRUE(settings_->isPresetSelected("mosaic"));
}

// Where the desktop does not composite, windows get no alpha channel: the
// stored choice stays, but the window draws its preset and the picker
// marks the preset, so nothing promises a wallpaper that cannot show.
TEST_F(BackgroundSettingsTest, WithoutCompositingTheTransparentChoiceDrawsThePreset) {
  QQuickWindow::setDefaultAlphaBuffer(false);
  // The fixture made its object while the alpha flag was on, so a new one is needed to start with
  // it off.
  make_settings();
  EXPECT_FALSE(settings_->transparency_available());
  settings_->set_onboarding_completed(true);
  settings_->selectPreset("jet_black");
  settings_->selectTransparent();
  // The stored choice is still transparent; only what is drawn and which tile is marked fall back
  // to the preset.
  EXPECT_TRUE(settings_->transparent_window());
  EXPECT_EQ(settings_->content(), "preset");
  EXPECT_FALSE(settings_->isTransparentSelected());
  EXPECT_TRUE(settings_->isPresetSelected("jet_black"));
}

TEST_F(BackgroundSettingsTest, ImportSetsTheImageAndSwitchesTransparencyOff) {
  settings_->set_onboarding_completed(true);
  settings_->selectPreset("blueprint");
  settings_->selectTransparent();

  import(write_png("holiday.PNG"));

  // The copy lies below the data root, with the extension in lower case.
  EXPECT_EQ(settings_->custom_path(), QDir(data_.path()).filePath("Travik/background.png"));
  EXPECT_FALSE(settings_->transparent_window());
  // The preset stays stored beneath the image, ready for when the image is cleared.
  EXPECT_EQ(settings_->preset_raw(), "blueprint");
  EXPECT_EQ(settings_->content(), "customImage");
  EXPECT_FALSE(settings_->isPresetSelected("blueprint"));
  EXPECT_FALSE(settings_->isTransparentSelected());
  EXPECT_EQ(settings_->picker_error(), "");

  // The preset returns and not the transparent window, because the import had already switched
  // transparency off.
  settings_->clearCustomImage();
  EXPECT_TRUE(settings_->isPresetSelected("blueprint"));
  // The copy stays until the next import replaces it.
  EXPECT_TRUE(QFile::exists(QDir(data_.path()).filePath("Travik/background.png")));
}

TEST_F(BackgroundSettingsTest, TransparentTileClearsACustomImage) {
  settings_->set_onboarding_completed(true);
  import(write_png("photo.png"));
  ASSERT_FALSE(settings_->custom_path().isEmpty());

  // An image takes precedence over transparency, so without clearing the path this choice would
  // still draw the picture.
  settings_->selectTransparent();
  EXPECT_EQ(settings_->custom_path(), "");
  EXPECT_EQ(settings_->content(), "nothing");
}

TEST_F(BackgroundSettingsTest, AFailedImportReportsAndChangesNoSetting) {
  // A preset other than the default is chosen first, so a reset by the failed import would be
  // noticed.
  settings_->selectPreset("stipple");
  import(write_text("notes.jpg"));
  EXPECT_EQ(settings_->picker_error(), kDecodeMessage);
  EXPECT_EQ(settings_->custom_path(), "");
  EXPECT_TRUE(settings_->isPresetSelected("stipple"));

  // Choosing a preset keeps the message; clearing the custom image drops it.
  settings_->selectPreset("halftone");
  EXPECT_EQ(settings_->picker_error(), kDecodeMessage);
  settings_->clearCustomImage();
  EXPECT_EQ(settings_->picker_error(), "");
}

TEST_F(BackgroundSettingsTest, LiveVideosAndFallbacksByRawValue) {
  EXPECT_EQ(settings_->presetKind("aurora_live"), "live");
  EXPECT_EQ(settings_->staticFallback("aurora_live"), "ink_indigo");
  // An unknown text gets the default fallback and not an empty answer.
  EXPECT_EQ(settings_->staticFallback("no_such_preset"), "ink_indigo");
  settings_->set_loop_video_dirs({sources_.path()});
  // The file does not exist yet. The same lookup succeeds once it does, so a miss must not be
  // remembered.
  EXPECT_TRUE(settings_->loopVideoUrl("aurora_live").isEmpty());
  // Plain text is enough, because the lookup goes by file name and does not check that the video
  // plays.
  write_text("aurora-loop-1920x1080.mp4");
  EXPECT_EQ(settings_->loopVideoUrl("aurora_live"),
            QUrl::fromLocalFile(sources_.filePath("aurora-loop-1920x1080.mp4")));
  // "inkIndigo" is not the stored spelling, which is "ink_indigo", and gives an empty address.
  EXPECT_TRUE(settings_->loopVideoUrl("inkIndigo").isEmpty());
}

}  // namespace
}  // namespace travik::ui
