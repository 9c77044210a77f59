// The switches in settings.ini: written as the readers parse them (the
// review reads "true"/"false" text), read strictly, and the music follows.
#include "app/features/settings/stored_switches.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/app/shell/qt_application.h"
#include "tests/app/system/recording_music_player.h"

namespace travik::features::settings {
namespace {

// Reads the file afresh from disk, so a test checks what was stored and not what the object still
// holds in memory. A failed open is noted as a test failure but does not stop the function, which
// then returns empty text.
QString file_text(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

TEST(StoredSwitches, WritesPlainTrueAndFalseUnderTheReadersKeys) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  StoredSwitches switches;
  switches.set_file(dir.filePath("settings.ini"));
  switches.set_tap_to_reveal(true);
  switches.set_deep_focus_default(true);
  switches.set_sound_effects(false);
  // 0.29 has no exact binary form: multiplied by 100 it falls just below 29. The 28 expected below
  // shows that the percentage is cut to a whole number, not rounded.
  switches.set_music_volume(0.29);
  const QString text = file_text(dir.filePath("settings.ini"));
  EXPECT_TRUE(text.contains("travik_tap_to_reveal_enabled=true")) << text.toStdString();
  EXPECT_TRUE(text.contains("deepFocusDefault=true")) << text.toStdString();
  EXPECT_TRUE(text.contains("travik.audio.sfx.enabled=false")) << text.toStdString();
  EXPECT_EQ(switches.music_volume_percent(), 28);
}

TEST(StoredSwitches, HostileStoredValuesReadAsTheDefaults) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.ini");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // None of these values is one the readers accept. The telling line is the tap switch: a lenient
  // reader would take 1 as true, while its default is false. The sound effects default to true, so
  // "yes" gives the same answer either way.
  file.write(
      "[General]\n"
      "travik.audio.music.volume=loud\n"
      "travik.audio.sfx.enabled=yes\n"
      "travik_tap_to_reveal_enabled=1\n"
      "travik.audio.music.scope=App-wide\n"
      "travik.audio.music.track=easylemon\n");
  // Closing writes out what QFile still buffers, so the values are on disk before the switches
  // read the same path.
  file.close();
  StoredSwitches switches;
  switches.set_file(path);
  EXPECT_DOUBLE_EQ(switches.music_volume(), 0.35);
  EXPECT_TRUE(switches.sound_effects());
  EXPECT_FALSE(switches.tap_to_reveal());
  EXPECT_EQ(switches.music_scope(), "reviewsOnly");
  EXPECT_EQ(switches.music_track(), "air");
}

TEST(StoredSwitches, TheMusicSettingsReachTheRunningMusic) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  std::vector<std::string> calls;
  // The player writes each call into the vector through a pointer, so the vector is declared first
  // and outlives the music service.
  app::BackgroundMusicService music(std::make_unique<system::RecordingMusicPlayer>(&calls));
  app::AppServices services(app::AppServices::Parts{.clock = app::AppClock::system(), .music = &music});
  StoredSwitches switches;
  switches.set_file(dir.filePath("settings.ini"));
  switches.set_services(&services);

  switches.set_music_scope("everywhere");
  switches.set_music_enabled(true);
  EXPECT_TRUE(music.is_enabled());
  EXPECT_EQ(music.scope(), app::MusicScope::Everywhere);
  EXPECT_TRUE(calls.empty()) << "switching on starts nothing by itself";
  // No volume has been stored in this new file, so the fade rises from 0 to the default 0.35.
  music.start_if_enabled();
  EXPECT_EQ(calls, (std::vector<std::string>{"open ambient_air.wav", "volume 0", "play", "fade 0.35 800"}));

  // Cleared so that the next check sees just the two changes. The volume change is a single fade
  // on the playing track; the track change stops it, opens the other file at volume 0 and fades up
  // to the new 0.5, not to the default.
  calls.clear();
  switches.set_music_volume(0.5);
  switches.set_music_track("twilight");
  EXPECT_EQ(calls, (std::vector<std::string>{"fade 0.5 200", "stop", "open ambient_twilight.wav", "volume 0", "play",
                                             "fade 0.5 800"}));
  calls.clear();
  // Switching off is recorded as a fade to 0, with no "stop" call at this point.
  switches.set_music_enabled(false);
  EXPECT_FALSE(music.is_enabled());
  EXPECT_EQ(calls, (std::vector<std::string>{"fade 0 600"}));
}

}  // namespace
}  // namespace travik::features::settings
