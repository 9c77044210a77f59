// The shared sound effects: the user's switch decides, every effect has its
// own file and QML name, and a missing file silences only its effect.
#include "app/system/sound/sound_effect_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "app/system/sound/qt_effect_player.h"
#include "tests/app/shell/qt_application.h"

namespace travik::system {
namespace {

// Stands in for the real player by noting each effect in call order, so a test can compare exactly
// what the service let through.
struct RecordingEffects final : EffectPlayer {
  void play_from_start(SoundEffect effect) override { played.push_back(effect); }
  std::vector<SoundEffect> played;
};

TEST(SoundEffectServiceTest, PlaysOnlyWhileTheUserHasSoundEffectsOn) {
  // Each row pairs the stored text with whether effects play. Only a stored "false", in either
  // letter case shown, silences them. An absent value and the unrecognised "maybe" both count as
  // on.
  const std::vector<std::pair<std::optional<QByteArray>, bool>> cases = {
      {std::nullopt, true}, {"true", true}, {"false", false}, {"FALSE", false}, {"maybe", true}};
  for (const auto& [stored, plays] : cases) {
    RecordingEffects player;
    // The reader answers for one key and gives nothing for others. A service asking for a
    // different key would see an absent setting, play, and fail the "false" rows.
    SoundEffectService service(
        [&stored](const QString& key) { return key == "travik.audio.sfx.enabled" ? stored : std::nullopt; }, player);
    service.play(SoundEffect::Correct);
    service.play_named("purchaseConfirm");
    service.play_named("fanfare");  // not an effect
    // The unknown name adds no entry, so two effects in call order are expected when on, and none
    // when off.
    const auto expected = plays ? std::vector<SoundEffect>{SoundEffect::Correct, SoundEffect::PurchaseConfirm}
                                : std::vector<SoundEffect>{};
    EXPECT_EQ(player.played, expected) << (stored ? stored->toStdString() : "absent");
  }
}

TEST(SoundEffectServiceTest, EveryEffectHasItsOwnSoundFileAndQmlName) {
  // The rows follow the order of all_sound_effects(), because the loop compares by index. The
  // welcome chime's resource does not follow the "sfx_" plus name pattern, so a resource cannot
  // simply be built from the name.
  const std::vector<std::pair<QString, QString>> expected = {{"cardFlip", "sfx_cardFlip"},
                                                             {"correct", "sfx_correct"},
                                                             {"incorrect", "sfx_incorrect"},
                                                             {"sessionComplete", "sfx_sessionComplete"},
                                                             {"streakMilestone", "sfx_streakMilestone"},
                                                             {"purchaseConfirm", "sfx_purchaseConfirm"},
                                                             {"achievementUnlock", "sfx_achievementUnlock"},
                                                             {"welcomeChime", "travik_notif_welcome"}};
  // This must stop the test on a mismatch, since the loop indexes the effect list with the row
  // numbers.
  ASSERT_EQ(all_sound_effects().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [name, resource] = expected[i];
    const auto effect = sound_effect_named(name);
    ASSERT_TRUE(effect) << name.toStdString();
    EXPECT_EQ(*effect, all_sound_effects()[i]) << "loaded in this order";
    EXPECT_EQ(sound_effect_resource(*effect), resource);
    // The test needs TRAVIK_SOURCE_DIR to name the source tree; without it the path starts at
    // "/app" and the file check fails.
    const QString art = QString::fromLocal8Bit(qgetenv("TRAVIK_SOURCE_DIR")) + "/app/ui/art/";
    EXPECT_TRUE(QFile::exists(art + resource + ".wav")) << resource.toStdString();
  }
  // Names match by exact letter case.
  EXPECT_FALSE(sound_effect_named("CardFlip"));
}

TEST(QtEffectPlayerTest, AMissingFileIsLoggedOnceAndSilencesOnlyItsEffect) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  const QString art = QString::fromLocal8Bit(qgetenv("TRAVIK_SOURCE_DIR")) + "/app/ui/art/";
  for (const SoundEffect effect : all_sound_effects()) {
    // Leaving out this one file makes it the only effect that can fail to load.
    if (effect == SoundEffect::Incorrect) continue;
    const QString file = sound_effect_resource(effect) + ".wav";
    ASSERT_TRUE(QFile::copy(art + file, dir.filePath(file))) << file.toStdString();
  }
  std::vector<QString> log;
  QtEffectPlayer player(dir.path() + "/", [&](const QString& line) { log.push_back(line); });
  // Asking twice, with a present effect in between, lets the single log line prove two things: the
  // second miss stays silent, and the present file logs nothing.
  player.play_from_start(SoundEffect::Incorrect);
  player.play_from_start(SoundEffect::Correct);
  player.play_from_start(SoundEffect::Incorrect);
  EXPECT_EQ(log, std::vector<QString>{"[SFX] Asset not found or failed to load: sfx_incorrect.wav"});
}

}  // namespace
}  // namespace travik::system
