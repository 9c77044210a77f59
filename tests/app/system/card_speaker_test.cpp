// The card speaker on a computer without a speech engine: it says why
// nothing can be read aloud and reads nothing.
#include "app/system/sound/card_speaker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include "tests/app/shell/qt_application.h"

namespace travik::system {
namespace {

TEST(QtCardSpeakerTest, WithoutAnEngineItSaysSoAndReadsNothing) {
  app::test::ensure_qt_application();
  // No plugin folder holds an engine (the engines are looked up once, at
  // the first speaker, so this file runs alone).
  const QStringList paths = QCoreApplication::libraryPaths();
  QTemporaryDir empty;
  QCoreApplication::setLibraryPaths({empty.path()});
  {
    QtCardSpeaker speaker;
    EXPECT_EQ(speaker.unavailable_reason(), speech_text::no_engine);
    speaker.speak("Bonjour");
    EXPECT_FALSE(speaker.is_speaking());
    speaker.stop();
    EXPECT_EQ(speaker.unavailable_reason(), speech_text::no_engine);
  }
  QCoreApplication::setLibraryPaths(paths);
}

// The engine's failures in the learner's words; its own text (an audio
// format's description) never reaches the screen.
TEST(SpeechFailureTextTest, SaysWhatFailedInPlainWords) {
  const struct {
    QTextToSpeech::ErrorReason reason;
    QString words;
  } cases[] = {
      {QTextToSpeech::ErrorReason::NoError, ""},
      {QTextToSpeech::ErrorReason::Playback, "Travik can't read cards aloud: no sound output is working."},
      {QTextToSpeech::ErrorReason::Initialization, "Travik can't read cards aloud: the speech engine did not start."},
      {QTextToSpeech::ErrorReason::Configuration, "Travik can't read cards aloud: the speech engine did not start."},
      {QTextToSpeech::ErrorReason::Input, "Travik can't read this card aloud: the speech engine refused its text."},
  };
  for (const auto& c : cases) EXPECT_EQ(speech_failure_text(static_cast<int>(c.reason)), c.words);
}

}  // namespace
}  // namespace travik::system
