// Which listed media a package's notes and note types name, as the import
// will find them: any spelling the import resolves counts, nothing else.
#include "core/packages/anki_media_use.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

TEST(AnkiMediaUse, NamesEveryFileTheImportWouldFind) {
  AnkiCollection collection;
  AnkiNoteType type;
  type.templates.push_back({"Card 1", "<img src=\"_logo.png\">{{Front}}", "{{Back}}"});
  type.css = "@font-face { src: url('_font.ttf'); } .card { background: url(_paper.jpg) }";
  collection.note_types[1] = type;
  std::vector<AnkiNote> notes(1);
  notes[0].flds =
      "<img src=\"CAT.PNG\"><img src=a%20b.png>\x1f[sound:x&amp;y.mp3] <img src='./sub/deep.gif'>"
      "<object data=\"film.webm\"></object>";
  const AnkiMediaUse use = AnkiMediaUse::read(notes, collection);
  for (const char* listed : {"cat.png", "CAT.PNG", "a b.png", "a%20b.png", "x&y.mp3", "deep.gif", "sub/deep.gif",
                             "_logo.png", "_font.ttf", "_paper.jpg", "film.webm"}) {
    EXPECT_TRUE(use.uses(listed)) << listed;
  }
  for (const char* listed : {"unused.png", "cat", "b.png", "Front", "logo.png"})
    EXPECT_FALSE(use.uses(listed)) << listed;
}

}  // namespace
}  // namespace travik::packages
