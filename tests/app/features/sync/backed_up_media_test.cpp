// The media names a card's text refers to, in every form the store holds:
// what the importer writes (a Markdown image line, a sound as an audio
// element, names percent-encoded), what the card editor writes (src=),
// CSS backgrounds and the image of an occlusion card.
#include "app/features/sync/backed_up_media.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/packages/html_cleaner.h"

namespace travik::features::sync {
namespace {

using Names = std::set<QString>;

std::string joined(const Names& names) { return QStringList(names.begin(), names.end()).join(" | ").toStdString(); }

TEST(MediaReferences, EveryFormTheRendererLoadsIsFound) {
  struct Case {
    const char* text;
    Names names;
  };
  const Case cases[] = {
      {"\n![image](/media/cat.png)\n", {"cat.png"}},
      {R"x(![a cat](/media/cat.png "the cat"))x", {"cat.png"}},
      {"![image](/media/my%20cat.png)", {"my cat.png"}},
      {R"(<img src="/media/a.png"> <img src='/media/b.png'>)", {"a.png", "b.png"}},
      {R"(<audio controls src="/media/say%C3%A9.mp3"></audio>)", {"say\u00e9.mp3"}},
      {R"x(<div style="background:url(/media/bg.jpg)">x</div>)x", {"bg.jpg"}},
      {R"x(url("/media/c.png") url('/media/d.png'))x", {"c.png", "d.png"}},
      {"[sound:hello world.mp3] and [sound:b.ogg]", {"hello world.mp3", "b.ogg"}},
      {R"({"imageSrc":"/media/occ.png","regions":[]})", {"occ.png"}},
      {R"({"imageSrc":"/media/occ%20x.png"})", {"occ%20x.png", "occ x.png"}},
      {"![image](/media/cat.png) and again <img src=\"/media/cat.png\">", {"cat.png"}},
      // Not loaded by the renderer, but an export carries it, so it backs up.
      {"<img src=/media/bare.png>", {"bare.png"}},
      // No file of the media folder: a relative path, a web address.
      {"![image](media/cat.png) ![x](https://example.com/a.png)", {}},
      {R"({"imageSrc":""})", {}},
      {R"({"imageSrc":"https://example.com/pics/a.png"})", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joined(referenced_media_names(QString::fromUtf8(c.text))), joined(c.names)) << c.text;
}

// What an import of an Anki note stores for its picture and its sound.
TEST(MediaReferences, TheImportersTextNamesItsFiles) {
  const packages::MediaNameMap media{{"my cat.png", "my cat.png"}, {"hello.mp3", "hello.mp3"}};
  const std::string stored =
      packages::clean_anki_html("<img src=\"my cat.png\">[sound:hello.mp3]", media, packages::ModelStyle{});
  EXPECT_EQ(joined(referenced_media_names(QString::fromStdString(stored))), joined({"my cat.png", "hello.mp3"}))
      << stored;
}

TEST(MediaReferences, OnlyPlainFileNamesAreSafe) {
  for (const char* name : {"cat.png", "my cat.png", "\u00e9t\u00e9.jpg"}) EXPECT_TRUE(is_safe_media_name(name)) << name;
  for (const char* name : {"", ".hidden", "../x.png", "a/b.png", "a\\b.png", "/etc/passwd"})
    EXPECT_FALSE(is_safe_media_name(name)) << name;
  // A slash smuggled in encoded is a slash once decoded: no file is named.
  EXPECT_EQ(joined(referenced_media_names("![image](/media/..%2Fsecret.png)")), "");
}

}  // namespace
}  // namespace travik::features::sync
