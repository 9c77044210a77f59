/*
 * Checks the review artwork as it ships in the Qt resources: the order of the gem geyser's frames,
 * the pixel size of the images, and the format and length of the heartbeat sound. The fixture
 * makes one Qt application for the suite, and its resource() turns the URLs from TravikArt into
 * paths that QImage and QFile can open.
 */
#include "app/ui/artwork/review_artwork.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QtEndian>

namespace travik::ui {
namespace {

class ReviewArtworkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "review_artwork_test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process and keeps using argc and argv as long as it
    // lives, so they are static.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  // QFile and QImage take ":/path" rather than a URL: qrc:/a/b.png becomes :/a/b.png.
  static QString resource(const QUrl& url) { return u':' + url.path(); }
};

TEST_F(ReviewArtworkTest, GeyserStepsHoldTheFirstTwoAndThePeak) {
  QStringList expected;
  // 22 steps from eight pictures: 01 and 02 twice, 03 to 06 once, 07 thirteen times, 08 once.
  for (const char* suffix : {"01", "01", "02", "02", "03", "04", "05", "06", "07", "07", "07",
                             "07", "07", "07", "07", "07", "07", "07", "07", "07", "07", "08"}) {
    expected.append(QStringLiteral("travik-gemgeyser-anim-") + suffix);
  }
  EXPECT_EQ(gem_geyser_frame_names(), expected);
}

TEST_F(ReviewArtworkTest, EveryImageIsThereAtItsSize) {
  TravikArt art;
  for (const char* kind : {"correct", "wince", "wave"}) {
    const QImage sticker(resource(art.sticker(kind)));
    EXPECT_EQ(sticker.size(), QSize(144, 144)) << kind;
  }
  EXPECT_TRUE(art.sticker("shrug").isEmpty());
  const auto frames = art.gem_geyser_frames();
  ASSERT_EQ(frames.size(), 22);
  for (const auto& frame : frames) {
    const QImage image(resource(frame.toUrl()));
    EXPECT_EQ(image.size(), QSize(320, 320)) << frame.toString().toStdString();
  }
}

TEST_F(ReviewArtworkTest, HeartbeatIsAShortPcmLoop) {
  QFile file(resource(TravikArt().heartbeat()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray wav = file.readAll();
  ASSERT_GE(wav.size(), 44);
  EXPECT_EQ(wav.left(4), "RIFF");
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  // In a plain 44-byte WAV header the sample rate is at byte 24, the data size at byte 40, and the
  // samples follow.
  const auto rate = qFromLittleEndian<quint32>(wav.constData() + 24);
  const auto data_bytes = qFromLittleEndian<quint32>(wav.constData() + 40);
  // Mono 16-bit sound takes two bytes a sample: at 22050 Hz, 44100 bytes last one second.
  const double seconds = static_cast<double>(data_bytes) / (rate * 2);
  EXPECT_GE(seconds, 0.5);
  EXPECT_LE(seconds, 2.0);
  // Silent at both ends, so the loop does not click.
  EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), 0);
  EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + wav.size() - 2), 0);
}

}  // namespace
}  // namespace travik::ui
