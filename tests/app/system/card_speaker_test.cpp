// The card speaker on a computer without a speech engine: it says why
// nothing can be read aloud and reads nothing.
#include "app/system/sound/card_speaker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace travik::system
