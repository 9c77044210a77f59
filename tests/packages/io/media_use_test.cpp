// Which listed media a package's notes and note types name, as the import
// will find them: any spelling the import resolves counts, nothing else.
#include "core/packages/media_use.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

TEST(MediaUse, NamesEveryFileTheImportWouldFind) {
  AnkiCollection collection;
  AnkiNoteType type;
  type.templates.push_back({"Card 1", "<img src=\"_logo.png\">{{Front}}", "{{Back}}"});
  type.css = "@font-face { src: url('_font.ttf'); } .card { background: url(_paper.jpg) }";
  collection.note_types[1] = type;
  std::vector<AnkiNote> notes(1);
  notes[0].flds =
      "<img src=\"CAT.PNG\"><img src=a%20b.png>\x1f[sound:x&amp;y.mp3] <img src='./sub/deep.gif'>"
      "<object data=\"film.webm\"></object>";
  const MediaUse use = MediaUse::of_notes(notes, collection);
  for (const char* listed : {"cat.png", "CAT.PNG", "a b.png", "a%20b.png", "x&y.mp3", "deep.gif", "sub/deep.gif",
                             "_logo.png", "_font.ttf", "_paper.jpg", "film.webm"}) {
    EXPECT_TRUE(use.uses(listed)) << listed;
  }
  for (const char* listed : {"unused.png", "cat", "b.png", "Front", "logo.png"})
    EXPECT_FALSE(use.uses(listed)) << listed;
}

// Shared cards name files in the forms this program stores: Markdown
// pictures, "/media/" sources and links, sounds and occlusion pictures.
TEST(MediaUse, NamesTheFilesSharedCardsShow) {
  ShareCard card;
  card.front_content = "![image](/media/a%20b.png) <img src=\"/media/c.png\"> [sound:d.mp3]";
  card.back_content = "{\"imageSrc\":\"/media/e.png\",\"regions\":[]} [notes](/media/f.pdf) ![x](https://h/g.png)";
  const MediaUse use = MediaUse::of_cards({card});
  for (const char* name : {"a b.png", "c.png", "d.mp3", "e.png", "f.pdf"}) EXPECT_TRUE(use.uses(name)) << name;
  for (const char* name : {"a%20c.png", "b.png", "unused.png"}) EXPECT_FALSE(use.uses(name)) << name;
}

}  // namespace
}  // namespace travik::packages
