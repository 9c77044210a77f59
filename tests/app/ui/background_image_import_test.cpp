/*
 * Imports pictures into a "Travik" folder below a data root and checks the name, content and
 * number of the copies left there. The fixture keeps sources and data root in separate temporary
 * folders, so a test can tell the chosen file from the stored one. Successful imports return the
 * stored path, and failures carry a message and leave an earlier copy in place. Further tests
 * cover very large pictures, unusable folders and every extension the picker offers.
 */
#include "app/ui/backgrounds/background_image_import.h"

#include "app/ui/backgrounds/background_image_formats.h"

#include "tests/app/ui/source_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace travik::ui {
namespace {

class BackgroundImportTest : public ::testing::Test {
 protected:
  QString write_png(const QString& name) { return test_files::write_png(QDir(sources_.path()), name); }
  QString write_text(const QString& name) { return test_files::write_text(QDir(sources_.path()), name); }
  // Hidden files are listed too, so a leftover under a hidden name would also show up. A folder
  // that does not exist gives an empty list.
  QStringList stored() const { return QDir(root_.filePath("Travik")).entryList(QDir::Files | QDir::Hidden); }
  // A file that cannot be opened gives an empty array, the same as an empty file.
  static QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir sources_;
  QTemporaryDir root_;
};

TEST_F(BackgroundImportTest, CopiesByteForByteUnderALowerCasedExtension) {
  const QString source = write_png("photo.PNG");
  const auto result = import_background_image(source, root_.path());
  ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
  // Only the extension survives from the source name, in lower case: "photo.PNG" is stored as
  // "background.png".
  EXPECT_EQ(*result, QDir(root_.filePath("Travik")).filePath("background.png"));
  EXPECT_EQ(bytes(*result), bytes(source));
  EXPECT_TRUE(QFile::exists(source));
  EXPECT_EQ(stored(), QStringList{"background.png"});
}

TEST_F(BackgroundImportTest, NoExtensionBecomesJpgAndAnUnlistedOneTheDecodedFormat) {
  // With no extension the copy is called .jpg even though the result is a picture written by
  // write_png; the decoded format is consulted only for an extension that is not listed.
  const auto plain = import_background_image(write_png("picture"), root_.path());
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(plain->endsWith("/background.jpg"));
  // An odd suffix is never used as is.
  const auto odd = import_background_image(write_png("shot.p%2Fng"), root_.path());
  ASSERT_TRUE(odd.has_value());
  EXPECT_TRUE(odd->endsWith("/background.png"));
  // The first import left background.jpg, so a single file here also shows that the second import
  // removed it.
  EXPECT_EQ(stored(), QStringList{"background.png"});
}

TEST_F(BackgroundImportTest, ANewImportReplacesOlderCopies) {
  ASSERT_TRUE(import_background_image(write_png("one.png"), root_.path()).has_value());
  // The two copies have different names, so writing background.bmp does not overwrite
  // background.png; the old copy has to be removed as a separate step.
  ASSERT_TRUE(import_background_image(write_png("two.bmp"), root_.path()).has_value());
  EXPECT_EQ(stored(), QStringList{"background.bmp"});
}

TEST_F(BackgroundImportTest, ReimportingTheStoredCopyKeepsIt) {
  const auto first = import_background_image(write_png("one.png"), root_.path());
  ASSERT_TRUE(first.has_value());
  const QByteArray original = bytes(*first);
  // Source and destination are the same file here. Clearing old copies before the source has been
  // read would lose the picture.
  const auto again = import_background_image(*first, root_.path());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(bytes(*again), original);
}

TEST_F(BackgroundImportTest, AStoredCopyChosenAsSourceUnderAnotherNameIsNotDeleted) {
  const auto first = import_background_image(write_png("one.png"), root_.path());
  ASSERT_TRUE(first.has_value());
  // The stored copy renamed by hand to a different extension, then chosen.
  const QString renamed = QDir(root_.filePath("Travik")).filePath("background.gif");
  ASSERT_TRUE(QFile::rename(*first, renamed));
  // Saving with an explicit format puts PNG data behind a .gif name, so content and extension
  // disagree.
  QImage(2, 2, QImage::Format_RGB32).save(renamed, "PNG");
  // The source sits in the very folder where imports remove older background copies, under such a
  // name, and must still be there afterwards.
  ASSERT_TRUE(import_background_image(renamed, root_.path()).has_value());
  EXPECT_TRUE(QFile::exists(renamed));
}

TEST_F(BackgroundImportTest, ATextFileNamedJpgIsRefusedAndNothingIsTouched) {
  // A good import comes first so that the refused one has a stored copy it could damage.
  ASSERT_TRUE(import_background_image(write_png("keep.png"), root_.path()).has_value());
  const auto result = import_background_image(write_text("fake.jpg"), root_.path());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, "Could not decode this image. Supported formats: JPEG, PNG, WebP, TIFF, GIF, BMP.");
  EXPECT_EQ(stored(), QStringList{"background.png"});
}

// A camera-sized photo needs more memory at full size than the decoder
// allows by default; the check proves it without decoding it in full.
TEST_F(BackgroundImportTest, ALargePhotoIsAccepted) {
  const QString path = QDir(sources_.path()).filePath("camera.jpg");
  {
    // At 4 bytes a pixel, 8000 x 6000 takes 192,000,000 bytes. The enclosing block releases that
    // memory before the import starts.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 160));
    ASSERT_TRUE(photo.save(path, "JPEG", 30));
  }
  const auto result = import_background_image(path, root_.path());
  ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
  EXPECT_EQ(stored(), QStringList{"background.jpg"});
}

// A small file whose header claims 40000 x 40000 pixels (BMP, 24 bits) is
// refused from its header.
TEST_F(BackgroundImportTest, AHugeClaimedSizeIsRefused) {
  QByteArray header(54, '\0');
  // Writes the value with its lowest byte first, as BMP headers need: 40000 is 0x9C40, so the
  // bytes are 40, 9C, 00, 00.
  auto put32 = [&header](int at, quint32 value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  header[0] = 'B';
  header[1] = 'M';
  // The size field agrees with the 70 bytes written below, 54 of header and 16 of pixel data, so
  // the claimed dimensions are what stands out.
  put32(2, 54 + 16);
  put32(10, 54);
  put32(14, 40);
  // Width and height together claim 40000 x 40000 x 3 bytes, 4.8 billion, against the 16 bytes of
  // pixels that follow.
  put32(18, 40000);
  put32(22, 40000);
  header[26] = 1;
  header[28] = 24;
  const QString path = QDir(sources_.path()).filePath("bomb.bmp");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(header + QByteArray(16, '\x7f'));
  file.close();
  const auto result = import_background_image(path, root_.path());
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(BackgroundImportTest, MissingDataFolderAndUncreatableAppFolder) {
  // The picture itself is valid, so both failures below come from the folders.
  const QString png = write_png("ok.png");
  const auto no_root = import_background_image(png, QString());
  ASSERT_FALSE(no_root.has_value());
  EXPECT_EQ(no_root.error().message, "Could not locate Application Support directory.");
  // A plain file where the application folder should be.
  QFile blocker(root_.filePath("Travik"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const auto blocked = import_background_image(png, root_.path());
  ASSERT_FALSE(blocked.has_value());
  // Only the start is compared, because more text may follow the colon.
  EXPECT_TRUE(blocked.error().message.startsWith("Could not create app directory: "));
}

// The picker offers a kind only where it decodes: with Debian's Qt image
// plugins (scripts/setup-deps) that is every kind but HEIC, for which no
// Qt 6 plugin is packaged. A small file of each offered kind imports.
TEST_F(BackgroundImportTest, EveryOfferedKindDecodes) {
  EXPECT_EQ(background_image_name_filter(), "Images (*.jpg *.jpeg *.png *.webp *.tif *.tiff *.gif *.bmp)");
  // Qt writes no GIF: a 1 x 1 one, as bytes.
  const QByteArray gif =
      QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
  // Each kind is written to disk and imported in turn; the stored file replaces the one from the
  // round before.
  for (const QString& extension : decodable_background_extensions()) {
    const QString path = QDir(sources_.path()).filePath("picture." + extension);
    if (extension == "gif") {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(gif);
    } else {
      QImage picture(24, 16, QImage::Format_RGB32);
      picture.fill(Qt::darkCyan);
      // No format is given, so Qt picks the encoder from the file's extension.
      QImageWriter writer(path);
      ASSERT_TRUE(writer.write(picture)) << extension.toStdString() << ": " << writer.errorString().toStdString();
    }
    const auto stored = import_background_image(path, root_.path());
    ASSERT_TRUE(stored.has_value()) << extension.toStdString() << ": " << stored.error().message.toStdString();
    // A listed extension is kept as it is, so two spellings of one format are not merged into one
    // name.
    EXPECT_TRUE(stored->endsWith("background." + extension));
  }
}

}  // namespace
}  // namespace travik::ui
