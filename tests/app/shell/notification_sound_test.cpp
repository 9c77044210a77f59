// The reminders' sounds are handed to the notification server as files in
// the data folder, which the server (another process) can read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/system/reminder_service.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/scoped_data_home.h"

namespace travik::system {
namespace {

// The PCM layout of a RIFF/WAVE header and the length of its samples.
struct WavShape {
  quint16 format = 0;
  quint16 channels = 0;
  quint32 rate = 0;
  quint16 bits = 0;
  quint32 data_bytes = 0;
};

WavShape read_wav_shape(const QByteArray& bytes) {
  WavShape shape;
  if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
    return shape;
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  shape.format = qFromLittleEndian<quint16>(p + 20);
  shape.channels = qFromLittleEndian<quint16>(p + 22);
  shape.rate = qFromLittleEndian<quint32>(p + 24);
  shape.bits = qFromLittleEndian<quint16>(p + 34);
  shape.data_bytes = qFromLittleEndian<quint32>(p + 40);
  return shape;
}

TEST(NotificationSoundTest, EachReminderSoundIsAPlayableWaveOnlyItsOwnerReads) {
  app::test::ensure_qt_application();
  QTemporaryDir data;
  for (const QString name : {"travik_notif.wav", "travik_notif_welcome.wav"}) {
    const QString file = notification_sound(data.path(), name);
    ASSERT_EQ(file, data.filePath("sounds/" + name));
    QFile wav(file);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray bytes = wav.readAll();
    const WavShape shape = read_wav_shape(bytes);
    EXPECT_EQ(shape.format, 1) << qPrintable(name);  // PCM, which every server plays
    EXPECT_EQ(shape.bits, 16);
    EXPECT_GT(shape.rate, 8000u);
    // Between a tenth of a second and two seconds of sound, all of it there.
    const double seconds = double(shape.data_bytes) / (shape.rate * shape.channels * 2);
    EXPECT_GT(seconds, 0.1) << qPrintable(name);
    EXPECT_LT(seconds, 2.0) << qPrintable(name);
    EXPECT_EQ(qsizetype(shape.data_bytes) + 44, bytes.size());
    EXPECT_EQ(testing::file_mode(file), 0600u);
  }
  QFile reminder(data.filePath("sounds/travik_notif.wav"));
  QFile welcome(data.filePath("sounds/travik_notif_welcome.wav"));
  ASSERT_TRUE(reminder.open(QIODevice::ReadOnly) && welcome.open(QIODevice::ReadOnly));
  EXPECT_NE(reminder.readAll(), welcome.readAll()) << "the reminder has a sound of its own";
  EXPECT_EQ(notification_sound(data.path(), "no_such_sound.wav"), QString());
}

}  // namespace
}  // namespace travik::system
