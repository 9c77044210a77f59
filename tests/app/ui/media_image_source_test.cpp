#include "app/ui/media/media_image_source.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

using Kind = MediaImageSource::Kind;

TEST(MediaImageSource, ResolvesOnlyMediaNamesDataAndHttps) {
  struct Case {
    const char* src;
    Kind kind;
    const char* name;
  };
  const Case cases[] = {
      {"travik-media:///x.png", Kind::MediaFile, "x.png"},
      {"/media/x.png", Kind::MediaFile, "x.png"},
      {"x.png", Kind::MediaFile, "x.png"},
      {"/media/a/b.png", Kind::None, ""},
      {"/media/../secret.png", Kind::None, ""},
      {"travik-media:///.hidden", Kind::None, ""},
      {".x", Kind::None, ""},
      {"", Kind::None, ""},
      {"a\\b.png", Kind::None, ""},
      {"data:image/png;base64,iVBORw0KGgo=", Kind::Data, ""},
      {"https://upload.example.org/cat.png", Kind::Https, ""},
      {"HTTPS://upload.example.org/cat.png", Kind::Https, ""},
      {"http://upload.example.org/cat.png", Kind::None, ""},
      {"file:///etc/passwd", Kind::None, ""},
      {"file:///dev/zero", Kind::None, ""},
      {"images/cat.png", Kind::None, ""},
      {"note:1.png", Kind::MediaFile, "note:1.png"},  // a flat name, whatever it holds
      {"https://", Kind::None, ""},
  };
  for (const auto& c : cases) {
    const auto source = resolve_media_image_source(QString::fromUtf8(c.src));
    EXPECT_EQ(source.kind, c.kind) << c.src;
    EXPECT_EQ(source.media_name, QString::fromUtf8(c.name)) << c.src;
  }
}

TEST(MediaImageSource, PlaceholderShowsTheSourceAsWritten) {
  EXPECT_EQ(media_image_placeholder("/media/a/b.png"), "[image: /media/a/b.png]");
  EXPECT_EQ(media_image_placeholder(""), "[image: ]");
}

}  // namespace
}  // namespace travik::ui
