// The music's WAV reader and its loop: only 16-bit PCM is taken, a broken
// file is refused with its reason, and the loop hands out the samples again
// from the start with no gap at the seam.
#include "app/system/sound/pcm_loop_player.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace travik::system {
namespace {

QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()));
  return b;
}
QByteArray le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()));
  return b;
}

// A WAV of `bits`-bit PCM whose data chunk says `data_size` but holds `data`.
QByteArray wav(quint16 bits, quint32 data_size, const QByteArray& data) {
  QByteArray fmt = le16(1) + le16(1) + le32(16000) + le32(16000 * bits / 8) + le16(bits / 8) + le16(bits);
  QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "data" + le32(data_size) + data;
  return "RIFF" + le32(static_cast<quint32>(body.size())) + body;
}

TEST(PcmLoopPlayerTest, ReadsOnlySoundPcmWavFiles) {
  const QByteArray four_samples("\x01\x00\x02\x00\x03\x00\x04\x00", 8);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool read;
    QString error;
  };
  const std::vector<Case> cases = {
      {"16-bit mono", wav(16, 8, four_samples), true, ""},
      {"8-bit", wav(8, 8, four_samples), false, "only 16-bit PCM in one or two channels is played"},
      {"a chunk past the end", wav(16, 4096, four_samples), false, "a chunk runs past the end of the file"},
      {"no samples", wav(16, 0, {}), false, "the file holds no samples"},
      {"not a WAV", QByteArray("ID3\x03 not a wave at all"), false, "not a WAV file"},
      {"empty", QByteArray(), false, "not a WAV file"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("track.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    QString error;
    const auto clip = read_pcm_wav(path, &error);
    EXPECT_EQ(clip.has_value(), c.read) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    if (clip) {
      EXPECT_EQ(clip->samples, four_samples) << c.name;
      EXPECT_EQ(clip->format.sampleRate(), 16000) << c.name;
    }
  }
}

TEST(PcmLoopPlayerTest, TheLoopStartsAgainWithoutAGap) {
  LoopingSamples loop(QByteArray("abcd"));
  EXPECT_EQ(loop.read(3), "abc");
  EXPECT_EQ(loop.read(7), "dabcdab");  // across the seam, twice
  loop.rewind();
  EXPECT_EQ(loop.read(2), "ab");
}

TEST(PcmLoopPlayerTest, EveryAmbientTrackIsAPlayableLoop) {
  for (const QString name : {"air", "healing", "twilight", "tranquility", "easylemon"}) {
    QString error;
    const auto clip = read_pcm_wav(":/travik/music/ambient_" + name + ".wav", &error);
    ASSERT_TRUE(clip) << name.toStdString() << ": " << error.toStdString();
    // No click at the seam: the step from the last sample back to the first
    // is no larger than the largest step within the loop.
    const auto* samples = reinterpret_cast<const qint16*>(clip->samples.constData());
    const qsizetype count = clip->samples.size() / 2;
    ASSERT_GT(count, 16000) << name.toStdString();
    int largest_step = 0;
    for (qsizetype i = 1; i < count; ++i) largest_step = std::max(largest_step, std::abs(samples[i] - samples[i - 1]));
    EXPECT_LE(std::abs(samples[0] - samples[count - 1]), largest_step) << name.toStdString();
  }
}

}  // namespace
}  // namespace travik::system
