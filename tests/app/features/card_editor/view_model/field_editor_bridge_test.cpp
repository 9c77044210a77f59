/*
 * Plays the part of the web page inside the editor: it calls the bridge with the loosely typed
 * values a page would send and counts the Qt signals that come out. A message counts only while
 * the current URL is the bridge's own page and the value has the expected shape. In the other
 * direction the tests ask what the host should send, either a new text or a script call for the
 * text colour. For the source page a version number orders the edits, so late reports cannot undo
 * newer ones.
 */
#include "app/features/card_editor/field_editor_bridge.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/app/shell/qt_application.h"

namespace travik::features::card_editor {
namespace {

// The spies connect to the bridge, so it is declared before them. SetUp puts the bridge on its own
// page; without that the messages would be ignored.
struct BridgeFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    bridge.set_current_url(bridge.page_url());
  }
  FieldEditorBridge bridge;
  QSignalSpy edited{&bridge, &FieldEditorBridge::textEdited};
  QSignalSpy media{&bridge, &FieldEditorBridge::mediaRequested};
};

TEST_F(BridgeFixture, NavigatesOnlyToItsOwnPage) {
  EXPECT_TRUE(bridge.acceptsNavigation(QUrl("qrc:/travik/editor/rich-text.html")));
  // A fragment only moves within the page, so it is allowed.
  EXPECT_TRUE(bridge.acceptsNavigation(QUrl("qrc:/travik/editor/rich-text.html#top")));
  // A page of the same folder is still refused while the bridge is set up for the rich text page.
  EXPECT_FALSE(bridge.acceptsNavigation(QUrl("qrc:/travik/editor/code.html")));
  EXPECT_FALSE(bridge.acceptsNavigation(QUrl("https://example.com/rich-text.html")));
  EXPECT_FALSE(bridge.acceptsNavigation(QUrl("file:///etc/passwd")));
}

TEST_F(BridgeFixture, RichPageMessagesMustHaveTheirShapeAndComeFromThePage) {
  // The rich page reports plain strings. A number and a map, which is the shape the source page
  // uses, both have to be dropped without a signal.
  bridge.contentChanged(QVariant(42));
  bridge.contentChanged(QVariantMap{{"text", "x"}});
  EXPECT_EQ(edited.count(), 0);
  bridge.contentChanged(QString("<p>ok</p>"));
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toString(), "<p>ok</p>");

  // From here the messages are well formed, so only the URL can be the reason they are dropped.
  bridge.set_current_url(QUrl("https://elsewhere.example/"));
  bridge.contentChanged(QString("<p>from elsewhere</p>"));
  bridge.mediaInsert(QVariantMap{{"tempId", "1"}, {"base64", "data:,x"}, {"ext", "png"}});
  EXPECT_EQ(edited.count(), 1);
  EXPECT_EQ(media.count(), 0);
}

TEST_F(BridgeFixture, MediaMessagesNeedThreeStrings) {
  bridge.mediaInsert(QVariantMap{{"tempId", "1"}, {"base64", "data:,x"}});
  // A number is not turned into a string: tempId 1 is refused where "1" would pass.
  bridge.mediaInsert(QVariantMap{{"tempId", 1}, {"base64", "data:,x"}, {"ext", "png"}});
  bridge.mediaInsert(QString("png"));
  EXPECT_EQ(media.count(), 0);
  bridge.mediaInsert(QVariantMap{{"tempId", "t"}, {"base64", "data:image/png;base64,AA=="}, {"ext", "png"}});
  ASSERT_EQ(media.count(), 1);
  // The signal carries the extension as its third argument.
  EXPECT_EQ(media[0][2].toString(), "png");
}

TEST_F(BridgeFixture, KeysLeftToTheHostAreNamedAndComeFromThePage) {
  QSignalSpy tabbed(&bridge, &FieldEditorBridge::tabbedOut);
  QSignalSpy escaped(&bridge, &FieldEditorBridge::escapePressed);
  for (const QVariant& wrong : {QVariant(QString("sideways")), QVariant(1), QVariant(QVariantMap{{"key", "next"}})})
    bridge.keyOut(wrong);
  EXPECT_EQ(tabbed.count() + escaped.count(), 0);
  bridge.keyOut(QString("next"));
  bridge.keyOut(QString("previous"));
  bridge.keyOut(QString("escape"));
  ASSERT_EQ(tabbed.count(), 2);
  // The argument says whether the move is backwards: false for "next", true for "previous".
  EXPECT_FALSE(tabbed[0][0].toBool());
  EXPECT_TRUE(tabbed[1][0].toBool());
  EXPECT_EQ(escaped.count(), 1);

  bridge.set_current_url(QUrl("https://elsewhere.example/"));
  bridge.keyOut(QString("next"));
  bridge.keyOut(QString("escape"));
  EXPECT_EQ(tabbed.count(), 2);
  EXPECT_EQ(escaped.count(), 1);
}

TEST_F(BridgeFixture, HeightIsANumberWithinBounds) {
  // A value that is not a number leaves the height as it was.
  bridge.heightChanged(QString("tall"));
  EXPECT_EQ(bridge.content_height(), 0);
  bridge.heightChanged(240.4);
  // 240.4 becomes 240. The next value, 1e12, would not fit a 32-bit int and is held at the upper
  // bound of 20000.
  EXPECT_EQ(bridge.content_height(), 240);
  bridge.heightChanged(1e12);
  EXPECT_EQ(bridge.content_height(), 20000);
}

// The page reports edits 1 and 2; the host's copy still says what edit 1
// said. Pushing that copy would drop edit 2; it is never pushed as the
// page's newest text, and an echo of the page's own text is not pushed.
TEST_F(BridgeFixture, SourcePageEchoesAndOlderReportsNeverOverwriteNewerEdits) {
  // The kind is set first and page_url() asked again after it, so that the current URL matches the
  // page whose messages follow. These messages carry a text and a version in a map.
  bridge.set_kind("code");
  bridge.set_current_url(bridge.page_url());
  bridge.contentChanged(QVariantMap{{"text", "<p>a</p>"}, {"version", 1}});
  bridge.contentChanged(QVariantMap{{"text", "<p>ab</p>"}, {"version", 2}});
  EXPECT_EQ(bridge.page_version(), 2);
  EXPECT_FALSE(bridge.needsPush("<p>ab</p>"));
  // A late report of edit 1 changes nothing.
  bridge.contentChanged(QVariantMap{{"text", "<p>a</p>"}, {"version", 1}});
  // The late report still raises a signal, the third, but with the newest text. The host therefore
  // ends up with edit 2, not with edit 1.
  ASSERT_EQ(edited.count(), 3);
  EXPECT_EQ(edited[2][0].toString(), "<p>ab</p>");
  EXPECT_FALSE(bridge.needsPush("<p>ab</p>"));
  // A text set by the host (another source) is pushed, based on edit 2.
  EXPECT_TRUE(bridge.needsPush("<p>new</p>"));
  // Once pushed, the host's text counts as what the page holds, so asking again must not push it
  // twice.
  bridge.pushed("<p>new</p>");
  EXPECT_FALSE(bridge.needsPush("<p>new</p>"));
}

TEST_F(BridgeFixture, TextColourReachesThePageAsSrgbHex) {
  // Channels are scaled to 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, while 80 stays 80.
  // An invalid colour falls back to white.
  const std::pair<QColor, QString> cases[] = {
      {QColor::fromRgbF(1, 0.5, 0), R"(setTextColor("#FF7F00"))"},
      {QColor("#808080"), R"(setTextColor("#808080"))"},
      {QColor::fromHsvF(-1, 0, 0.5), R"(setTextColor("#7F7F7F"))"},  // grey, whatever the model
      {QColor::fromHsvF(1 / 3.0, 1, 1), R"(setTextColor("#00FF00"))"},
      {QColor::fromCmykF(0, 1, 1, 0), R"(setTextColor("#FF0000"))"},
      {QColor::fromHslF(2 / 3.0, 1, 0.5), R"(setTextColor("#0000FF"))"},
      {QColor(), R"(setTextColor("#ffffff"))"},
  };
  for (const auto& [color, call] : cases) EXPECT_EQ(bridge.textColorCall(color), call) << color.name().toStdString();
  bridge.set_kind("code");
  EXPECT_EQ(bridge.textColorCall(QColor("#808080")), "") << "the source page has no colours";
}

}  // namespace
}  // namespace travik::features::card_editor
