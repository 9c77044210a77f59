/*
 * Takes the occlusion editor from choosing a picture to the cards it writes, with a fake store in
 * place of the database and the AI. Slow work runs on a thread pool and its results come back
 * through the Qt event loop, so a test starts it and then turns the loop until the model is idle.
 * Boxes are added to a staged image, by hand or by auto-detect, and are kept in image pixels.
 * Creating then writes one card per box, whereas a card that was opened for editing only saves
 * itself.
 */
#include "app/features/card_editor/occlusion/occlusion_editor_view_model.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <thread>

#include <sys/stat.h>

#include "fake_card_editor_store.h"
#include "app/shell/frame/work_pools.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::card_editor {
namespace {

using test::FakeCardEditorStore;

// The model is the last member, so it is destroyed first, while the store, the pool and the
// notification centre it was given still exist.
struct OcclusionFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    model.set_deck_id("deck-1");
  }
  // Workers may still be inside the store when a test ends, so they are waited for before the
  // members go away.
  void TearDown() override { pool.waitForDone(); }

  // A PNG on disk (800 x 600 unless told), staged.
  void stage(int width = 800, int height = 600) {
    // The file keeps the same name each time, which lets later tests stage it again by that name.
    const QString file = dir.filePath("diagram.png");
    ASSERT_TRUE(QImage(width, height, QImage::Format_RGB32).save(file, "PNG"));
    model.stageImage(QUrl::fromLocalFile(file));
    // The picture is read on a worker, so its size and address are there only once the model is no
    // longer busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.busy(); }, 5000));
    ASSERT_EQ(model.image_src(), "/media/STORED.png");
  }
  // Gives the event loop up to 5 s to bring the work to an end. False means it ran out of time, so
  // callers assert on the result.
  bool settled() {
    return QTest::qWaitFor([&] { return !model.busy() && !model.is_saving(); }, 5000);
  }
  // at() throws when that card was never created, instead of reading past the end.
  QString front(std::size_t i) { return QString::fromStdString(store->created.at(i).second.front); }

  // Runs auto-detect to its end with the fake's answer.
  void detect(std::expected<std::string, ProposalFailure> answer) {
    // Set before the call, because the fake reads the answer on a worker thread.
    store->proposal_answer = std::move(answer);
    model.autoDetect();
    ASSERT_TRUE(settled());
    ASSERT_FALSE(model.is_detecting());
  }
  // A box without a label shows up as an empty string.
  QStringList labels() {
    QStringList out;
    for (const auto& region : model.regions()) out << region.toMap()["label"].toString();
    return out;
  }

  QTemporaryDir dir;
  travik::app::WaitingPool pool;
  std::shared_ptr<FakeCardEditorStore> store = std::make_shared<FakeCardEditorStore>();
  app::NotificationCenter events;
  OcclusionEditorViewModel model{store, dir.path(), &events, &pool};
};

TEST_F(OcclusionFixture, StagesTheImageUnderTheExtensionOfItsRealFormat) {
  stage();
  EXPECT_EQ(model.image_width(), 800);
  EXPECT_EQ(model.image_height(), 600);
  ASSERT_EQ(store->media.size(), 1u);
  EXPECT_EQ(store->media[0].second, "png");

  // A GIF named .png is stored as a GIF; a text file named .png is refused.
  const QString gif = dir.filePath("really-a-gif.png");
  // Qt may have no GIF writer. The picture is then saved as BMP, also under a .png name, so the
  // check below asks only that the stored extension is not "png".
  ASSERT_TRUE(QImage(10, 10, QImage::Format_RGB32).save(gif, "GIF") ||
              QImage(10, 10, QImage::Format_Indexed8).save(gif, "BMP"));
  model.stageImage(QUrl::fromLocalFile(gif));
  ASSERT_TRUE(settled());
  EXPECT_NE(store->media.back().second, "png");

  const QString fake = dir.filePath("page.png");
  QFile text(fake);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // The name says PNG but the content is markup, so a check of the file name alone would let it
  // into the media folder.
  text.write("<svg onload=alert(1)>");
  text.close();
  const auto before = store->media.size();
  model.stageImage(QUrl::fromLocalFile(fake));
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Choose a PNG, JPEG, GIF, WebP, TIFF or BMP image.");
  EXPECT_EQ(store->media.size(), before);
}

// A picture wider or taller than the canvas can draw is refused with its
// limit before it is copied; one at the limit is staged.
TEST_F(OcclusionFixture, APictureTooLargeToDrawIsRefusedBeforeItIsCopied) {
  struct Case {
    int width;
    int height;
    QString error;
  };
  const Case cases[] = {
      {9000, 10, "That image is too large (9000 x 10 pixels; at most 8192 x 8192)."},
      {10, 16000, "That image is too large (10 x 16000 pixels; at most 8192 x 8192)."},
      {8192, 8, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const QString file = dir.filePath(QString("wide-%1.png").arg(c.width));
    // One bit per pixel keeps even these very wide and very tall pictures small in memory.
    ASSERT_TRUE(QImage(c.width, c.height, QImage::Format_Mono).save(file, "PNG"));
    const auto before = store->media.size();
    model.stageImage(QUrl::fromLocalFile(file));
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.error(), c.error);
    // A refused picture must leave the store untouched; only the one exactly at the limit, 8192
    // wide, adds a file.
    EXPECT_EQ(store->media.size(), before + (c.error.isEmpty() ? 1 : 0));
  }
}

// A file that cannot be read, and a PNG whose header breaks off, are
// refused with what went wrong; nothing is stored.
TEST_F(OcclusionFixture, UnreadableAndUndecodablePicturesSayWhich) {
  const QString broken = dir.filePath("broken.png");
  QFile out(broken);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The first eight bytes are the PNG signature, so the file is recognised as a PNG. What follows
  // is not a header chunk, so no size can be read from it.
  out.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, '\x07'));
  out.close();
  model.stageImage(QUrl::fromLocalFile(broken));
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Could not decode this image.");

  model.stageImage(QUrl::fromLocalFile(dir.filePath("missing.png")));
  ASSERT_TRUE(settled());
  EXPECT_TRUE(model.error().startsWith("Could not read the image: ")) << model.error().toStdString();
  // There has to be text after the prefix, the reason for the failure, or the user would see a
  // sentence that breaks off.
  EXPECT_GT(model.error().size(), QString("Could not read the image: ").size());
  EXPECT_TRUE(store->media.empty());
  EXPECT_EQ(model.image_src(), "");
}

// The picture is read where nothing waits for it: a file that gives its
// bytes only when a writer comes (a pipe) leaves the window free meanwhile.
TEST_F(OcclusionFixture, StagingReadsThePictureOffTheMainThread) {
  const QString pipe = dir.filePath("slow-disk.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QByteArray png;
  QBuffer out(&png);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(&out, "PNG"));
  // Atomic because the main thread and the writer thread share both flags.
  std::atomic<bool> returned{false};
  std::atomic<bool> waited_for_writer{false};
  std::thread writer([&] {
    // The writer comes once the call has returned, or after 5 s should the
    // call itself wait for the bytes.
    for (int i = 0; i < 500 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above is 500 turns of 10 ms. If the call has still not returned after those 5 s, it
    // must be waiting for the bytes itself.
    if (!returned) waited_for_writer = true;
    QFile file(pipe);
    if (file.open(QIODevice::WriteOnly)) file.write(png);
  });
  model.stageImage(QUrl::fromLocalFile(pipe));
  returned = true;
  // The event loop does not turn during the join. The writer can still finish, because the reader
  // on the other end of the pipe is a worker and not this thread.
  writer.join();
  EXPECT_FALSE(waited_for_writer) << "the main thread waited for the picture's bytes";
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "");
  EXPECT_EQ(model.image_width(), 40);
  EXPECT_EQ(model.image_height(), 30);
}

TEST_F(OcclusionFixture, RegionsAreCutToTheImageAndSelected) {
  // An empty id means that no box was added.
  EXPECT_EQ(model.addRegion(10, 10, 20, 20), "") << "no image staged";
  stage();
  // The box runs from -20 to 50 across, so cutting it at the left edge leaves x = 0 and a width of
  // 50.
  const QString a = model.addRegion(-20, 10, 70, 20, "Aorta");
  ASSERT_FALSE(a.isEmpty());
  EXPECT_EQ(model.selected_region_id(), a);
  EXPECT_EQ(model.regions()[0].toMap()["x"].toDouble(), 0);
  EXPECT_EQ(model.regions()[0].toMap()["width"].toDouble(), 50);
  // This one ends at -30, wholly outside the image. Nothing is left after the cut, so it is
  // refused and the selection stays where it was.
  EXPECT_EQ(model.addRegion(-50, 0, 20, 10), "");
  EXPECT_EQ(model.selected_region_id(), a);
  const QString b = model.addRegion(100, 100, 10, 10);
  EXPECT_FALSE(model.updateRegion("nope", 1, 1, 5, 5));
  model.deleteRegion(a);
  // The second box was selected when it was added, and deleting another box does not change that.
  EXPECT_EQ(model.selected_region_id(), b);
  model.deleteRegion(b);
  EXPECT_EQ(model.selected_region_id(), "");
  EXPECT_EQ(model.region_count_text(), "No regions yet");
}

TEST_F(OcclusionFixture, DrawingOnTheCanvasAddsTheRegionInImagePixels) {
  stage();
  // 800 x 600 in a 400 x 400 canvas: half scale, bands of 50 above and below.
  EXPECT_EQ(model.finishDraw(10, 60, 12, 61, 400, 400), "") << "shorter than 4 points";
  // Dragged from bottom right to top left, so the corners have to be put in order first. At half
  // scale x is 10 / 0.5 = 20 and y is (60 - 50) / 0.5 = 20, the width is 100 / 0.5 = 200 and the
  // height 90 / 0.5 = 180.
  ASSERT_FALSE(model.finishDraw(110, 150, 10, 60, 400, 400).isEmpty());
  const QVariantMap region = model.regions()[0].toMap();
  EXPECT_EQ(region["x"].toDouble(), 20);
  EXPECT_EQ(region["y"].toDouble(), 20);
  EXPECT_EQ(region["width"].toDouble(), 200);
  EXPECT_EQ(region["height"].toDouble(), 180);
  EXPECT_EQ(model.finishDraw(0, 0, 390, 40, 400, 400), "") << "wholly in the band above the image";
}

TEST_F(OcclusionFixture, CreatesOneCardPerRegionWithBlankLabelsAsNull) {
  stage();
  model.addRegion(120, 64, 90, 28, "Nucleus");
  // Three spaces count as no label: the card gets null, while the editor keeps the spaces.
  model.addRegion(310.25, 200, 110, 30.5, "   ");
  EXPECT_EQ(model.create_button_title(), "Create 2 cards");
  // Connected before the work starts, so the signal cannot be missed.
  QSignalSpy finished(&model, &OcclusionEditorViewModel::finished);
  model.createCards();
  ASSERT_TRUE(settled());
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 2);
  ASSERT_EQ(store->created.size(), 2u);
  EXPECT_EQ(store->created[1].first, "deck-1");
  EXPECT_EQ(store->created[1].second.card_type, "image_occlusion");
  // The second card carries the whole list of boxes and differs from the first by activeRegion,
  // the index of its own box counted from 0. The comparison is of exact text, so the order of the
  // keys and the form of the numbers, such as 600.0, are part of what is checked.
  EXPECT_EQ(
      front(1),
      R"({"activeRegion":1,"footer":"","header":"","imageHeight":600.0,"imageSrc":"/media/STORED.png",)"
      R"("imageWidth":800.0,"regions":[{"height":28.0,"label":"Nucleus","width":90.0,"x":120.0,"y":64.0},)"
      R"({"height":30.5,"label":null,"width":110.0,"x":310.25,"y":200.0}],"showAnswer":false,"type":"occlusion"})");
  EXPECT_EQ(model.regions()[1].toMap()["label"].toString(), "   ") << "the editor keeps what was typed";
}

// Card k + 1 of n failing ends the creation with the k cards made; a
// failure of the first card leaves the editor open for another try.
TEST_F(OcclusionFixture, AFailedCardEndsTheCreationWithTheCardsMadeBefore) {
  stage();
  // Three boxes of 50 x 50 starting at x = 10, 110 and 210, so none overlaps another.
  for (int i = 0; i < 3; ++i) model.addRegion(10 + 100 * i, 10, 50, 50);
  store->fail_create_at = 0;
  QSignalSpy finished(&model, &OcclusionEditorViewModel::finished);
  model.createCards();
  ASSERT_TRUE(settled());
  // With no card made there is nothing to finish, so the boxes stay open for another try.
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(store->created.empty());
  EXPECT_EQ(model.error(), "Couldn't create occlusion cards: disk I/O error (0 of 3 cards created)");

  // The first try used up call 0. This one makes cards with calls 1 and 2 and fails at call 3,
  // hence "2 of 3".
  store->fail_create_at = 3;  // the calls go on counting: the third card of this try
  model.createCards();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(model.is_saving());
  // Creation ends with the signal although a card failed, and its argument is the number of cards
  // made. Trying again would make the first two a second time.
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 2);
  ASSERT_EQ(store->created.size(), 2u);
  EXPECT_EQ(model.error(), "Couldn't create occlusion cards: disk I/O error (2 of 3 cards created)");
  EXPECT_TRUE(front(1).startsWith(R"({"activeRegion":1,)"));
  // The first 18 characters are the opening brace and activeRegion with its one digit and comma.
  // Everything after them has to be the same on both cards.
  EXPECT_EQ(front(1).mid(18), front(0).mid(18)) << "the same boxes on every card";
  EXPECT_EQ(model.created_card_ids(), (QStringList{"occlusion-card-1", "occlusion-card-2"}));
}

TEST_F(OcclusionFixture, NothingToCreateIsAnErrorAndLeavesSavingOff) {
  model.createCards();
  // Refused before any work starts, so the saving flag must not stay on and lock the editor.
  EXPECT_EQ(model.error(), "Draw at least one region before creating cards.");
  EXPECT_FALSE(model.is_saving());
}

TEST_F(OcclusionFixture, AnExistingCardOpensWithItsBoxesAndSavesOnlyItself) {
  // The document is for the second of two boxes, activeRegion 1, and that box has to be the
  // selected one after opening.
  const QString doc =
      R"({"activeRegion":1,"footer":"","header":"","imageHeight":600.0,"imageSrc":"/media/IMG.png",)"
      R"("imageWidth":800.0,"regions":[{"height":28.0,"label":"Nucleus","width":90.0,"x":120.0,"y":64.0},)"
      R"({"height":30.5,"label":null,"width":110.0,"x":310.25,"y":200.0}],"showAnswer":false,"type":"occlusion"})";
  EXPECT_FALSE(model.openCard("c", "<p>not a document</p>"));
  // A document from a shared deck whose boxes nest half a million arrays
  // deep (under the size limit) is refused, not walked.
  const QString deep = R"({"activeRegion":0,"imageHeight":1,"imageSrc":"/media/x.png","imageWidth":1,"regions":)" +
                       QString(500000, '[') + QString(500000, ']') + "}";
  EXPECT_FALSE(model.openCard("c", deep));
  // The two refusals before this must not leave the model in a state that keeps a valid card from
  // opening.
  ASSERT_TRUE(model.openCard("card-7", doc));
  EXPECT_EQ(model.regions().size(), 2);
  EXPECT_EQ(model.selected_region_id(), model.regions()[1].toMap()["id"].toString());
  // An opened card stands for one box of a fixed set, so new boxes are refused.
  EXPECT_EQ(model.addRegion(1, 1, 5, 5), "");
  model.setLabel(model.selected_region_id(), "Membrane");
  // The same call as for new cards; with a card open it saves that card and creates none.
  model.createCards();
  ASSERT_TRUE(settled());
  ASSERT_EQ(store->saves.size(), 1u);
  EXPECT_EQ(store->saves[0].card_id, "card-7");
  // The document is plain ASCII, so the position found in the QString is also the byte position in
  // the std::string. Apart from the label, the text must come back unchanged.
  EXPECT_EQ(store->saves[0].texts.front, doc.toStdString().replace(doc.indexOf("null"), 4, "\"Membrane\""));
  EXPECT_TRUE(store->created.empty());
}

// A card from a shared deck may carry a header and a footer the editor does
// not show: an edit of a label keeps them, its picture and its other box.
TEST_F(OcclusionFixture, AnEditKeepsTheHeaderAndFooterOfTheCard) {
  // The header holds its middle dot as a JSON escape. It is decoded on opening and written back as
  // the character itself, which is why the expected text below differs in that place. The %20 in
  // the picture's address has to stay as it is.
  const QString doc =
      R"({"activeRegion":0,"footer":"Label each chamber","header":"Heart \u00b7 cross-section","imageHeight":300.0,)"
      R"("imageSrc":"/media/heart%20x.png","imageWidth":400.0,"regions":[{"height":20.0,"label":"Atrium",)"
      R"("width":40.0,"x":10.0,"y":12.0},{"height":22.0,"label":"Ventricle","width":44.0,"x":200.0,"y":150.0}],)"
      R"("showAnswer":false,"type":"occlusion"})";
  ASSERT_TRUE(model.openCard("card-9", doc));
  model.setLabel(model.selected_region_id(), "Left atrium");
  model.createCards();
  ASSERT_TRUE(settled());
  ASSERT_EQ(store->saves.size(), 1u);
  const std::string front =
      R"({"activeRegion":0,"footer":"Label each chamber","header":"Heart )"
      "\u00b7"
      R"( cross-section","imageHeight":300.0,)"
      R"("imageSrc":"/media/heart%20x.png","imageWidth":400.0,"regions":[{"height":20.0,"label":"Left atrium",)"
      R"("width":40.0,"x":10.0,"y":12.0},{"height":22.0,"label":"Ventricle","width":44.0,"x":200.0,"y":150.0}],)"
      R"("showAnswer":false,"type":"occlusion"})";
  EXPECT_EQ(store->saves[0].texts.front, front);
  std::string back = front;
  // Both sides of the card are the same document apart from showAnswer. The 18 characters replaced
  // are exactly the key, the colon and "false".
  back.replace(back.find(R"("showAnswer":false)"), 18, R"("showAnswer":true)");
  EXPECT_EQ(store->saves[0].texts.back, back);
}

// ---- auto-detect -----------------------------------------------------------

TEST_F(OcclusionFixture, ProposalsAreAddedAfterTheDrawnBoxesAndTheLastIsSelected) {
  stage(3000, 2000);
  model.addRegion(10, 10, 50, 50, "drawn");
  // The second box would reach 3400 x 2400 on an image of 3000 x 2000. Cutting it leaves 3000 -
  // 2900 = 100 across and 2000 - 1900 = 100 down.
  detect(R"([{"x":100,"y":200,"width":300,"height":40,"label":null},)"
         R"({"x":2900,"y":1900,"width":500,"height":500,"label":"Aorta"}])");
  EXPECT_EQ(labels(), (QStringList{"drawn", "", "Aorta"}));
  const QVariantMap cut = model.regions()[2].toMap();
  EXPECT_EQ(cut["width"].toDouble(), 100) << "cut to the image's right edge at 3000";
  EXPECT_EQ(cut["height"].toDouble(), 100);
  // The boxes go in at the end in the order of the answer, so the last proposal is the one
  // selected.
  EXPECT_EQ(model.selected_region_id(), cut["id"].toString());
  EXPECT_EQ(model.notice(), "");

  // The model saw a JPEG of at most 1536 pixels; the boxes are measured in
  // the staged image's own pixels.
  ASSERT_EQ(store->proposal_requests.size(), 1u);
  const auto& request = store->proposal_requests[0];
  EXPECT_EQ(request.width, 3000);
  EXPECT_EQ(request.height, 2000);
  QByteArray jpeg = QByteArray::fromBase64(QByteArray::fromStdString(request.jpeg_base64));
  QBuffer buffer(&jpeg);
  QImageReader reader(&buffer);
  EXPECT_EQ(reader.format(), "jpeg");
  // The longer side goes from 3000 to 1536, a factor of 0.512, and 2000 x 0.512 gives 1024. The
  // request still names 3000 x 2000, so the boxes in the answer need no scaling back.
  EXPECT_EQ(reader.size(), QSize(1536, 1024));
}

// An answer without usable boxes leaves a notice; one that fails, or that
// cannot be read, says auto-detect did not work and tells the log why, as a
// note under the function that ran it.
TEST_F(OcclusionFixture, AnswersWithoutUsableBoxesLeaveANoticeAndDrawingStillWorks) {
  stage();
  constexpr const char* kDidNotWork = "Auto-detect didn't work — draw the regions manually.";
  struct Case {
    const char* name;
    std::expected<std::string, ProposalFailure> answer;
    QString notice;
    QString error;
    QString logged;  // empty: nothing logged
  };
  // An absent database is an error the user must know about, so it goes to error and not to the
  // log. The other failures share one notice, and only the log tells them apart.
  const Case cases[] = {
      {"empty list", std::string("[]"), "No regions detected — draw them manually.", "", ""},
      {"every box beside the image",
       std::string(R"([{"x":900,"y":0,"width":10,"height":10},{"x":-50,"y":0,"width":40,"height":10}])"),
       "No usable regions detected — draw them manually.", "", ""},
      {"not JSON", std::string("Sorry, I can't see any labels."), kDidNotWork, "",
       "[Occlusion] auto-detect failed: the answer is not a list of regions"},
      {"a box without a width", std::string(R"([{"x":1,"y":2,"height":3}])"), kDidNotWork, "",
       "[Occlusion] auto-detect failed: the answer is not a list of regions"},
      {"the AI call failed", std::unexpected(ProposalFailure{false, "AI provider error: connection refused"}),
       kDidNotWork, "", "[Occlusion] auto-detect failed: AI provider error: connection refused"},
      {"no database", std::unexpected(ProposalFailure{true, "Database not initialized"}), "", "Database not available.",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new logger for each case, so the entries counted below belong to that case alone.
    app::TravikLogger logger{app::AppClock::system()};
    model.set_logger(&logger);
    detect(c.answer);
    EXPECT_EQ(model.notice(), c.notice);
    EXPECT_EQ(model.error(), c.error);
    EXPECT_TRUE(model.regions().isEmpty());
    if (c.logged.isEmpty()) {
      EXPECT_TRUE(logger.entries().empty());
    } else {
      // Checked with ASSERT because the next lines read the first entry.
      ASSERT_EQ(logger.entries().size(), 1u);
      EXPECT_EQ(logger.entries()[0].level, app::LogLevel::info);
      EXPECT_EQ(logger.entries()[0].context, "OcclusionEditorViewModel::autoDetect");
      EXPECT_EQ(logger.entries()[0].message, c.logged);
    }
    // The logger ends with this turn of the loop, so the model has to let go of it first.
    model.set_logger(nullptr);
  }

  // After all those failures a box can still be drawn by hand.
  EXPECT_FALSE(model.addRegion(10, 10, 20, 20).isEmpty());
  model.clearRegions();
  // The empty answer leaves a notice behind, which the following clear has to remove.
  detect(std::string("[]"));
  model.clearRegions();
  EXPECT_EQ(model.notice(), "") << "clearing the boxes clears the notice";
}

TEST_F(OcclusionFixture, AutoDetectNeedsAStagedImageAndRunsOnceAtATime) {
  // Without an image the call reports an error and never turns the detecting flag on.
  model.autoDetect();
  EXPECT_EQ(model.error(), "No image is staged.");
  EXPECT_FALSE(model.is_detecting());
  // 5000 x 1 scales to a height of nothing: no picture, and the AI is not asked.
  stage(5000, 1);
  // 5000 shrinks to 1536 by a factor of 0.3072, which turns the height of 1 into 0.3 and so into 0
  // whole pixels.
  model.autoDetect();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Couldn't prepare the image for auto-detect.");
  EXPECT_TRUE(store->proposal_requests.empty());
  stage();

  // The answer is held until the promise is set, so the first run is certain to be unfinished when
  // the second call comes.
  std::promise<void> release;
  store->proposal_gate = release.get_future().share();
  store->proposal_answer = std::string(R"([{"x":1,"y":2,"width":30,"height":40}])");
  QSignalSpy detecting(&model, &OcclusionEditorViewModel::isDetectingChanged);
  model.autoDetect();
  // Ignored without an error, because the first run is still going; the single request counted
  // below confirms it.
  model.autoDetect();
  EXPECT_TRUE(model.is_detecting());
  EXPECT_EQ(model.error(), "");
  // Drawing goes on while the AI thinks; its boxes come after.
  model.addRegion(500, 500, 10, 10, "mine");
  release.set_value();
  ASSERT_TRUE(settled());
  EXPECT_EQ(store->proposal_requests.size(), 1u);
  // The box drawn during the wait comes first, since proposals are added only when the answer
  // arrives.
  EXPECT_EQ(labels(), (QStringList{"mine", ""}));
  // Once on and once off. The ignored second call must not raise the signal again.
  EXPECT_EQ(detecting.count(), 2);
}

// Both cases put something between the request and its answer that makes the answer stale: a
// cancel, or another picture whose pixels the boxes don't refer to.
TEST_F(OcclusionFixture, ACancelledOrOutdatedAnswerIsDropped) {
  stage();
  const std::string box = R"([{"x":1,"y":2,"width":30,"height":40}])";
  struct Case {
    const char* name;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"cancelled", [&] { model.cancelAutoDetect(); }},
      {"another image staged",
       [&] {
         // The wait is for the new image's own signal, because the old answer is still held at the
         // gate and the auto-detect cannot have ended by itself.
         QSignalSpy staged(&model, &OcclusionEditorViewModel::imageChanged);
         model.stageImage(QUrl::fromLocalFile(dir.filePath("diagram.png")));
         ASSERT_TRUE(staged.wait(5000));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A promise can be set only once, so each case needs its own.
    std::promise<void> release;
    store->proposal_gate = release.get_future().share();
    store->proposal_answer = box;
    model.autoDetect();
    c.meanwhile();
    // Released only after the interruption, so the answer is late in both cases.
    release.set_value();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(model.is_detecting());
    EXPECT_TRUE(model.regions().isEmpty());
    EXPECT_EQ(model.notice(), "");
  }
  // After a cancel the next auto-detect runs again.
  store->proposal_gate = {};
  // With the gate reset the fake answers at once. The box is now accepted, so the earlier cancel
  // did not carry over to this run.
  detect(box);
  EXPECT_EQ(model.regions().size(), 1);
}

// A worker can outlive the editor that started it. The result it brings back must not reach the
// deleted model, and the store has to live until the worker is done with it.
TEST_F(OcclusionFixture, ClosingTheEditorWhileTheAiThinksIsSafe) {
  stage();
  std::promise<void> release;
  store->proposal_gate = release.get_future().share();
  // Made with new so that the test can destroy it in the middle of the auto-detect. It shares the
  // store and the pool with the fixture's model.
  auto* closing = new OcclusionEditorViewModel(store, dir.path(), &events, &pool);
  closing->stageImage(QUrl::fromLocalFile(dir.filePath("diagram.png")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !closing->busy(); }, 5000));
  closing->autoDetect();
  delete closing;
  // The worker gets its answer only now, when the model that asked is gone.
  release.set_value();
  pool.waitForDone();
  // Delivers whatever the worker queued for the main thread. A result handled on the deleted model
  // would show up here.
  QCoreApplication::processEvents();
  // Shows that the request did reach the store, so the test was not passed by never starting the
  // work.
  EXPECT_EQ(store->proposal_requests.size(), 1u);
}

}  // namespace
}  // namespace travik::features::card_editor
