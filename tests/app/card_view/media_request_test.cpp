/*
 * Checks how a media request URL becomes an answer, against a temporary folder filled with real
 * files. A request ends in one of three ways: the file's bytes with a content type, a placeholder
 * picture flagged as such, or an error when the name itself is not acceptable. The fixture builds
 * the folder anew for each test that uses it; the two plain tests at the end need no files and pin
 * the placeholder's bytes and the extension table.
 */
#include "app/card_view/logic/media_request.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace travik::card_view {
namespace {

// A failed ASSERT here leaves only this helper, so the caller carries on. The file is closed when
// it goes out of scope, so the bytes are on disk once the helper returns.
void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class MediaRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("media/sub/dir"));
    media = root.filePath("media");
    write_file(media + "/cat.PNG", "png bytes");
    write_file(media + "/notes.txt", "text");
    // The two x.png files differ in content, so the body of an answer tells which one was served.
    write_file(media + "/x.png", "top x");
    write_file(media + "/sub/dir/x.png", "nested x");
    write_file(media + "/empty.wav", "");
    // Lies one level above the media folder, where "../secret.png" or a link could reach it.
    write_file(root.filePath("secret.png"), "outside");
  }

  std::expected<MediaAnswer, QString> answer(const char* url) {
    return answer_media_request(QUrl(QString::fromUtf8(url)), media);
  }

  QTemporaryDir root;
  QString media;
};

TEST_F(MediaRequest, ServesFilesWithTheirContentType) {
  struct Case {
    const char* url;
    QByteArray type;
    QByteArray body;
  };
  const Case cases[] = {
      {"travik-media:///cat.PNG", "image/png", "png bytes"},
      {"travik-media:///notes.txt", "application/octet-stream", "text"},
      // Only the last segment counts: the flat file, never the subfolder.
      {"travik-media:///sub/dir/x.png", "image/png", "top x"},
      {"travik-media:///x.png?v=2#frag", "image/png", "top x"},
      {"travik-media:///empty.wav", "audio/wav", ""},
  };
  for (const auto& c : cases) {
    const auto result = answer(c.url);
    ASSERT_TRUE(result) << c.url;
    EXPECT_EQ(result->content_type, c.type) << c.url;
    EXPECT_EQ(result->body, c.body) << c.url;
    EXPECT_FALSE(result->is_placeholder) << c.url;
  }
}

TEST_F(MediaRequest, RefusesNamesThatAreNotFlatMediaNames) {
  // The escapes decode to a slash (%2F), a backslash (%5C) and a NUL (%00). A refusal is the error
  // side of the result, unlike a missing file, which still yields a value.
  const char* refused[] = {
      "travik-media:///",          "travik-media:///.DS_Store",       "travik-media:///..",
      "travik-media:///a%2Fb.png", "travik-media:///..%2Fsecret.png", "travik-media:///a%5Cb.png",
      "travik-media:///a%00.png",
  };
  for (const char* url : refused) EXPECT_FALSE(answer(url)) << url;
}

TEST_F(MediaRequest, MissingOrUnservableFilesGetThePlaceholder) {
  // The link's own name is a valid flat one, but its target is outside the media folder, so the
  // name check alone would let it through.
  ASSERT_TRUE(QFile::link(root.filePath("secret.png"), media + "/link.png"));
  for (const char* url : {"travik-media:///missing.png", "travik-media:///sub", "travik-media:///link.png"}) {
    const auto result = answer(url);
    ASSERT_TRUE(result) << url;
    EXPECT_TRUE(result->is_placeholder) << url;
    EXPECT_EQ(result->content_type, "image/svg+xml") << url;
    EXPECT_EQ(result->body, media_placeholder_svg()) << url;
  }
}

TEST(MediaPlaceholder, IsTheSevenLineSvgOf614Bytes) {
  const QByteArray& svg = media_placeholder_svg();
  EXPECT_EQ(svg.size(), 614);
  // Seven lines need only six line breaks, as the last line has none.
  EXPECT_EQ(svg.count('\n'), 6);
  EXPECT_FALSE(svg.endsWith('\n'));
  EXPECT_TRUE(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\""));
  EXPECT_TRUE(svg.contains("\n  <text x=\"120\" y=\"134\""));
  EXPECT_TRUE(svg.endsWith(">Image unavailable</text>\n</svg>"));
}

TEST(MediaContentType, ExtensionTable) {
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"a.jpg", "image/jpeg"},
      {"a.JPEG", "image/jpeg"},
      {"a.gif", "image/gif"},
      {"a.webp", "image/webp"},
      {"a.svg", "image/svg+xml"},
      {"a.heic", "image/heic"},
      {"a.heif", "image/heif"},
      {"a.mp3", "audio/mpeg"},
      {"a.ogg", "audio/ogg"},
      {"a.m4a", "audio/mp4"},
      {"a.aac", "audio/aac"},
      {"a.bmp", "image/bmp"},
      {"a.tif", "image/tiff"},
      {"a.tiff", "image/tiff"},
      {"a.avif", "image/avif"},
      {"noextension", "application/octet-stream"},
      {"a.png.exe", "application/octet-stream"},
  };
  // Matching ignores case (a.JPEG) and looks at the last extension only, so a.png.exe gets the
  // generic type.
  for (const auto& c : cases) EXPECT_EQ(media_content_type(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace travik::card_view
