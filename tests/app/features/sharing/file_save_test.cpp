#include "app/features/sharing/file_save.h"

#include <gtest/gtest.h>

namespace travik::features::sharing {
namespace {

// The name the save dialog offers is the deck's, in the folder given,
// never a path of its own nor a hidden file.
TEST(SuggestedSaveFile, TheDecksNameMadeSafeForAFileName) {
  const std::pair<QString, QString> cases[] = {
      {"Spanish verbs", "/home/ana/Spanish verbs.travik"},
      {"Bio/Chem: week 1", "/home/ana/Bio-Chem- week 1.travik"},
      {"../../etc/passwd", "/home/ana/-..-etc-passwd.travik"},
      {"..hidden", "/home/ana/hidden.travik"},
      {"tab\there", "/home/ana/tab-here.travik"},
      {"  ", "/home/ana/Deck.travik"},
      {"", "/home/ana/Deck.travik"},
  };
  for (const auto& [name, file] : cases) {
    const QUrl url = suggested_save_file("/home/ana", name, ".travik");
    EXPECT_TRUE(url.isLocalFile()) << name.toStdString();
    EXPECT_EQ(url.toLocalFile(), file) << name.toStdString();
  }
}

}  // namespace
}  // namespace travik::features::sharing
