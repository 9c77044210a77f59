/*
 * Loads hand-made import results into ImportReportViewModel and checks the state, texts and row
 * list it then offers. A model starts in the Loading state without rows, and one load() call fills
 * it and signals the change. The fixture fixes the default locale first, because the expected
 * counts are written with English digit grouping.
 */
#include "app/features/sharing/import_report_view_model.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>

#include "tests/app/shell/qt_application.h"

namespace travik::features::sharing {
namespace {

using State = ImportReportViewModel::State;
using Badge = ImportReportViewModel::Badge;

struct ImportReportViewModelTest : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // The default locale belongs to the whole process, so it is put back to C; otherwise later tests
  // in the same run would inherit the US one.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(ImportReportViewModelTest, LoadingUntilLoadedThenRowsInReportOrder) {
  ImportReportViewModel model;
  EXPECT_EQ(model.state(), State::Loading);
  EXPECT_TRUE(model.rows().isEmpty());

  facade::FfiImportResult result;
  result.cards_imported = 1234;
  result.cards_failed = 2;
  result.reviews_imported = 1234;
  result.reviews_skipped = 1234;
  result.warnings.push_back(facade::ffi_import_warning::HtmlNormalized{"9", "Back", "font tag replaced"});
  // The spy is connected before load(), since it records only signals sent after it is made. One
  // load must give one signal, not one for each changed value.
  QSignalSpy changed(&model, &ImportReportViewModel::reportChanged);
  model.load(result, "Kanji", "Kanji.apkg");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model.state(), State::PartialSuccess);
  EXPECT_EQ(model.deck_name(), "Kanji");
  // Imported and failed cards together: 1234 + 2.
  EXPECT_EQ(model.total_cards(), 1236);

  const QVariantList rows = model.rows();
  // The size is asserted before rows 0, 3 and 4 are indexed; a shorter list stops the test here.
  ASSERT_EQ(rows.size(), 5);
  const QVariantMap cards = rows[0].toMap();
  EXPECT_EQ(cards["title"], "Cards");
  EXPECT_EQ(cards["summary"], "1,234 of 1,236 imported");
  // The cards have both failures and a warning, and the failed badge takes precedence.
  EXPECT_EQ(cards["badge"].value<Badge>(), Badge::Failed);
  ASSERT_EQ(cards["warnings"].toList().size(), 1);
  EXPECT_EQ(cards["warnings"].toList()[0].toMap()["summary"], "HTML normalized in card 9 field Back");
  const QVariantMap reviews = rows[3].toMap();
  EXPECT_EQ(reviews["title"], "Review history");
  EXPECT_EQ(reviews["summary"], "1,234 imported (1234 skipped)");
  // Skipped reviews appear in the summary but do not change the badge, as no warning was recorded
  // for that row.
  EXPECT_EQ(reviews["badge"].value<Badge>(), Badge::Clean);
  EXPECT_EQ(rows[4].toMap()["title"], "Scheduling state");
}

// Three failed cards and none imported lead to Failure, where the model also passes on the
// report's message.
TEST_F(ImportReportViewModelTest, NothingImportedIsAFailureWithItsMessage) {
  ImportReportViewModel model;
  facade::FfiImportResult result;
  result.cards_failed = 3;
  model.load(result, "X", "x.apkg");
  EXPECT_EQ(model.state(), State::Failure);
  EXPECT_EQ(model.failure_message(), "Import could not complete; 0 of 3 cards imported.");
}

}  // namespace
}  // namespace travik::features::sharing
