#include "app/features/tutor/chat_message_list.h"

#include <gtest/gtest.h>

#include "tests/app/shell/qt_application.h"

namespace travik::features::tutor {
namespace {

TEST(ChatMessageListTest, ScrollingALongChatParsesEachMessageOnce) {
  app::test::ensure_qt_application();
  ChatMessageList list;
  for (int i = 0; i < 500; ++i) {
    list.append({"m" + std::to_string(i), i % 2 ? "assistant" : "user",
                 "# Answer " + std::to_string(i) + "\n\n- a\n- b", "", 0, "", 0});
  }
  // Down the whole chat and back up again, as the list view's delegates ask.
  for (int pass = 0; pass < 2; ++pass) {
    for (int row = 0; row < list.rowCount(); ++row) {
      const QVariantList blocks = list.data(list.index(row), ChatMessageList::BlocksRole).toList();
      ASSERT_EQ(blocks.size(), 2);
    }
  }
  EXPECT_EQ(list.parse_count(), 500);

  // A message whose text changed under the same id is parsed anew.
  std::vector<facade::FfiChatMessage> edited = list.messages();
  edited[0].content = "plain";
  list.replace(edited);
  EXPECT_EQ(list.data(list.index(0), ChatMessageList::BlocksRole).toList().size(), 1);
}

// A line the learner broke with Shift+Return stays broken in their bubble;
// in a model's answer a single line break joins the lines, as Markdown says.
TEST(ChatMessageListTest, TheLearnersLineBreaksStay) {
  app::test::ensure_qt_application();
  ChatMessageList list;
  list.append({"q", "user", "What do mitochondria do?\nShort please", "", 0, "", 0});
  list.append({"a", "assistant", "They make\nATP.", "", 0, "", 0});
  const auto paragraph = [&](int row) {
    const QVariantList blocks = list.data(list.index(row), ChatMessageList::BlocksRole).toList();
    EXPECT_EQ(blocks.size(), 1);
    return blocks.value(0).toMap();
  };
  EXPECT_EQ(paragraph(0).value("text").toString(), "What do mitochondria do?<br>Short please");
  EXPECT_EQ(paragraph(0).value("plain").toString(), "What do mitochondria do?\nShort please");
  EXPECT_EQ(paragraph(1).value("plain").toString(), "They make ATP.");
}

}  // namespace
}  // namespace travik::features::tutor
