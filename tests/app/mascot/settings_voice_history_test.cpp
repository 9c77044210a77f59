/*
 * Checks that voice histories survive in an INI file and that stored values of the wrong shape
 * read as empty. Reading back through a new SettingsVoiceHistory on the same path shows that the
 * lines do not live only in the object that wrote them.
 */
#include "app/mascot/quick/settings_voice_history.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace travik::mascot {
namespace {

TEST(SettingsVoiceHistory, KeepsTheLinesInTheSettingsFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("settings.ini");
  SettingsVoiceHistory history(file);
  EXPECT_TRUE(history.read("mascotVoiceHistory.refresh").empty());
  // The first pick leaves a history of one line.
  history.write("mascotVoiceHistory.refresh", {"Steady as we go."});
  // QSettings writes a one-item string list to an INI file just like a plain text, yet the next
  // test wants a plain text read as empty, so the stored form must tell them apart.
  EXPECT_EQ(SettingsVoiceHistory(file).read("mascotVoiceHistory.refresh"),
            std::vector<std::string>{"Steady as we go."});
  history.write("mascotVoiceHistory.refresh", {"Steady as we go.", "Let's get a few in."});
  const std::vector<std::string> expected{"Steady as we go.", "Let's get a few in."};
  EXPECT_EQ(SettingsVoiceHistory(file).read("mascotVoiceHistory.refresh"), expected);
  // The voice picks through it as through any store.
  MascotVoice voice([] { return CivilDateTime{{2026, 1, 1}, 8, 0, 0, 0}; }, history);
  EXPECT_EQ(voice.line({VoiceContextKind::refresh}, "happy"), "Your cards are waiting.");  // index 3 and 2 taken
}

TEST(SettingsVoiceHistory, AValueThatIsNotAListOfTextsReadsAsEmpty) {
  QTemporaryDir dir;
  const QString file = dir.filePath("settings.ini");
  {
    // The block destroys this QSettings, which writes its values out before the history reads
    // them.
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue("mascotVoiceHistory.atRisk", 42);
    // One item that is not a text empties the whole result; "a" is not salvaged.
    settings.setValue("mascotVoiceHistory.pileUp", QVariantList{QString("a"), QVariantMap{{"x", 1}}});
    settings.setValue("mascotVoiceHistory.reminder", QString("one text"));
  }
  SettingsVoiceHistory history(file);
  for (const char* key : {"mascotVoiceHistory.atRisk", "mascotVoiceHistory.pileUp", "mascotVoiceHistory.reminder"})
    EXPECT_TRUE(history.read(key).empty()) << key;
}

}  // namespace
}  // namespace travik::mascot
