/*
 * Checks the QR encoder at the edges of its size range, then the item that paints a code. The
 * second test goes the whole way round: text to item, item to image, image to a PNG file, and back
 * to text through the external zbarimg reader.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

#include "app/features/sharing/qr_code_item.h"
#include "app/features/sharing/qr_matrix.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::sharing {
namespace {

// Byte-mode capacities at level M from the QR code standard's table:
// version 1 holds 14 bytes, version 2 holds 26, version 40 holds 2331.
// A version-v code is 17 + 4v modules wide.
TEST(QrMatrix, LevelMCapacities) {
  // 14 bytes still fit version 1, 17 + 4 = 21 modules wide; one more byte moves to version 2, 17 +
  // 8 = 25.
  const std::pair<std::size_t, int> cases[] = {{1, 21}, {14, 21}, {15, 25}, {26, 25}, {2331, 177}};
  for (const auto& [length, width] : cases) {
    const auto matrix = encode_qr_level_m(std::string(length, 'k'));
    ASSERT_TRUE(matrix) << length;
    EXPECT_EQ(matrix->width, width) << length;
    EXPECT_EQ(matrix->dark.size(), static_cast<std::size_t>(width * width));
  }
  const auto too_long = encode_qr_level_m(std::string(2332, 'k'));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), "Too long for a QR code");
  // Empty text is an error too, not a blank code.
  EXPECT_FALSE(encode_qr_level_m(""));
}

TEST(QrCodeItem, DrawsACodeThatReadsBackAsTheShareCode) {
  app::test::ensure_qt_application();
  const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
  if (zbarimg.isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  const QString code = "eJyrVkrJTEzPzEtVslIqS8wpTtVRSi4tLsnPTVWyUqoFAJ5oCWQ=";
  QrCodeItem item;
  item.set_text(code);
  ASSERT_TRUE(item.valid());
  item.setSize(QSizeF(400, 400));
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    // The inner block ends the painter before the image is saved.
    QPainter painter(&image);
    item.paint(&painter);
  }
  QTemporaryDir directory;
  const QString path = directory.filePath("code.png");
  ASSERT_TRUE(image.save(path));
  QProcess reader;
  reader.start(zbarimg, {"--quiet", "--raw", path});
  ASSERT_TRUE(reader.waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), code);

  // One byte over the limit must also replace the earlier valid state.
  item.set_text(QString(2332, 'k'));
  EXPECT_FALSE(item.valid());
}

}  // namespace
}  // namespace travik::features::sharing
