/*
 * Runs the deck import sheet's view model through success, failure, a missing importer and an
 * early close, checking the phase, the text and the fileReleased signal. Three tests use an
 * importer that blocks on a promise, so the test thread decides how long an import on the
 * fixture's thread pool stays in progress. Each of those four paths expects exactly one release. A
 * table checks the sentences of describe_import, and the last test uses the real facade.
 */
#include "app/shell/deck_import_sheet_view_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>

#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

using test::wait_until;

// Answers when the test says so, and remembers what it was asked.
class FakeImporter : public DeckFileImporter {
 public:
  std::promise<std::expected<DeckImportSummary, QString>> answer;
  // Declared after answer, because its initializer takes that promise's future; shared so that the
  // const import_file can call get().
  std::shared_future<std::expected<DeckImportSummary, QString>> future = answer.get_future().share();
  // Mutable because import_file is const yet must fulfil it. A promise takes one value, so a
  // second import_file call on the same importer would throw std::future_error.
  mutable std::promise<QString> asked;

  std::expected<DeckImportSummary, QString> import_file(const QString& path) const override {
    asked.set_value(path);
    return future.get();
  }
};

struct ImportSheetTest : ::testing::Test {
  void SetUp() override { test::ensure_qt_application(); }
  void TearDown() override { pool.waitForDone(); }

  std::unique_ptr<DeckImportSheetViewModel> sheet_over(std::shared_ptr<FakeImporter> importer) {
    auto model = std::make_unique<DeckImportSheetViewModel>([importer] { return importer; }, &pool);
    model->set_file_path("/tmp/travik-import-1.apkg");
    return model;
  }

  QThreadPool pool;
};

TEST_F(ImportSheetTest, ImportsOnceThenShowsWhatItDidAndReleasesTheFile) {
  auto importer = std::make_shared<FakeImporter>();
  auto model = sheet_over(importer);
  QSignalSpy released(model.get(), &DeckImportSheetViewModel::fileReleased);

  model->start();
  model->start();  // a second start while importing does nothing
  EXPECT_EQ(model->phase(), "importing");
  EXPECT_TRUE(model->busy());
  // Blocks until import_file has been entered, so the close below comes while the import is in
  // progress.
  EXPECT_EQ(importer->asked.get_future().get(), "/tmp/travik-import-1.apkg");

  model->close();  // the sheet cannot let go while the file is read
  EXPECT_EQ(released.count(), 0);

  importer->answer.set_value(DeckImportSummary{2, 120, 3, {}});
  ASSERT_TRUE(wait_until([&] { return model->phase() == "done"; }));
  EXPECT_EQ(model->summary(), "Imported 2 decks with 120 cards. 3 cards could not be read.");
  // Asserted rather than expected, because the next line indexes the first emission.
  ASSERT_EQ(released.count(), 1);
  EXPECT_EQ(released[0][0].toString(), "/tmp/travik-import-1.apkg");
  model->close();
  EXPECT_EQ(released.count(), 1);  // exactly once
}

TEST_F(ImportSheetTest, AFailedImportShowsTheCoreTextAndReleasesTheFile) {
  auto importer = std::make_shared<FakeImporter>();
  auto model = sheet_over(importer);
  QSignalSpy released(model.get(), &DeckImportSheetViewModel::fileReleased);
  importer->answer.set_value(std::unexpected(QString("Invalid input: not an Anki package")));
  model->start();
  ASSERT_TRUE(wait_until([&] { return model->phase() == "failed"; }));
  EXPECT_EQ(model->error(), "Invalid input: not an Anki package");
  EXPECT_EQ(released.count(), 1);
}

TEST_F(ImportSheetTest, WithoutADatabaseNothingRunsAndTheFileIsReleased) {
  DeckImportSheetViewModel model([] { return std::shared_ptr<const DeckFileImporter>(); }, &pool);
  model.set_file_path("/tmp/travik-import-2.travik");
  QSignalSpy released(&model, &DeckImportSheetViewModel::fileReleased);
  // No wait follows: with a null importer, start must reach "failed" before it returns.
  model.start();
  EXPECT_EQ(model.phase(), "failed");
  EXPECT_EQ(model.error(), "Database not available");
  EXPECT_EQ(released.count(), 1);
}

TEST_F(ImportSheetTest, ClosedBeforeImportingReleasesTheFile) {
  auto model = sheet_over(std::make_shared<FakeImporter>());
  QSignalSpy released(model.get(), &DeckImportSheetViewModel::fileReleased);
  model->close();
  EXPECT_EQ(released.count(), 1);
  model->start();  // too late: the file is gone
  EXPECT_EQ(model->phase(), "idle");
}

TEST(DescribeImportTest, NamesTheDeckAndCountsInWords) {
  struct Case {
    DeckImportSummary summary;
    const char* expected;
  };
  // A deck name takes the place of the deck count. Zero cards takes the plural, as 250 does, and
  // the sentence on unreadable cards appears only when that count is above zero.
  const Case cases[] = {
      {{1, 1, 0, "Spanish"}, "Imported \u201CSpanish\u201D with 1 card."},
      {{1, 0, 0, {}}, "Imported 1 deck with 0 cards."},
      {{3, 250, 1, {}}, "Imported 3 decks with 250 cards. 1 card could not be read."},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_import(c.summary), QString::fromUtf8(c.expected));
}

// Through the real facade: a file that is no deck at all is refused with
// the core's own text, and the database stays usable.
TEST_F(ImportSheetTest, TheFacadeRefusesAFileThatIsNoDeck) {
  // Declared first so that it is destroyed last, after the locals that use files in it.
  QTemporaryDir dir;
  auto db = facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
  ASSERT_TRUE(db.has_value());
  std::shared_ptr<facade::TravikDatabase> shared = std::move(*db);
  const QString garbage = dir.filePath("travik-import-3.travik");
  QFile file(garbage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a zip archive");
  file.close();

  DeckImportSheetViewModel model(facade_deck_file_importers([shared] { return shared; }), &pool);
  model.set_file_path(garbage);
  model.start();
  // Waits for any end of the import, so an unexpected "done" fails on the phase check below
  // instead of as a timeout.
  ASSERT_TRUE(wait_until([&] { return model.phase() != "importing"; }));
  EXPECT_EQ(model.phase(), "failed");
  EXPECT_FALSE(model.error().isEmpty());
  EXPECT_TRUE(shared->get_dashboard_data("local").has_value());
}

}  // namespace
}  // namespace travik::app
