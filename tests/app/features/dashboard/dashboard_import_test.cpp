// A deck file imported from the dashboard, with the import run inline: the
// package report and when it shows, the failures and their log lines, and
// the busy count the dashboard keeps.
#include "app/features/dashboard/dashboard_import.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/app/shell/qt_application.h"

namespace travik::features::dashboard {
namespace {

// Only the imports answer; the rest of the dashboard's core is not used here.
struct ImportCore : DashboardCore {
  // A test clears the flag to act out a database that is not open.
  bool available() const override { return open; }
  CoreResult<std::optional<DashboardSnapshot>> load(const std::string&) override { return std::nullopt; }
  CoreResult<void> create_deck(const std::string&, const std::string&, const std::string&) override { return {}; }
  CoreResult<void> set_deck_parent(const std::string&, const std::string&) override { return {}; }
  CoreResult<void> delete_deck(const std::string&) override { return {}; }
  CoreResult<void> dismiss_streak_alert(const std::string&) override { return {}; }
  // Both arguments are ignored, so the prepared answer decides the result whatever the file holds.
  CoreResult<ArchiveImport> import_deck_archive(const std::string&, const std::string&) override {
    return archive_answer;
  }
  CoreResult<PackageImport> import_package(const std::string&, const std::string&) override { return package_answer; }

  bool open = true;
  // By default an archive import succeeds with three cards and no media left out, so it brings no
  // report of its own.
  CoreResult<ArchiveImport> archive_answer = ArchiveImport{"Shared", 3, {}};
  CoreResult<PackageImport> package_answer = PackageImport{};
};

struct DashboardImportTest : ::testing::Test {
  // The hooks capture this and write to the fixture's counters, so each test reads the effects of
  // an import from plain members.
  DashboardImportTest() {
    app::test::ensure_qt_application();
    DashboardImport::Hooks hooks;
    // Runs the work at once and calls done or failed before start() returns, so the tests can
    // check results straight away without waiting on an event loop.
    hooks.run = [](DashboardImport::Work work, DashboardImport::Hooks::Done done,
                   DashboardImport::Hooks::Failed failed) {
      auto outcome = work();
      outcome ? done(*outcome) : failed(outcome.error());
    };
    // Adds up the changes, so a total of 0 after an import means that every increase was matched
    // by a decrease, on failures too.
    hooks.importing = [this](int delta) { importing += delta; };
    hooks.show_error = [this](const QString& message) { error = message; };
    hooks.imported = [this] { ++imported; };
    hooks.report_changed = [this] { ++report_changes; };
    hooks.logger = [this] { return &logger; };
    import = std::make_unique<DashboardImport>(std::move(hooks));
  }
  // The file is closed when f goes out of scope, so its bytes are written before the caller passes
  // the URL to start(). A repeated name overwrites the earlier file.
  QUrl file(const QString& name, const QByteArray& bytes = "PK\x03\x04") {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QUrl::fromLocalFile(f.fileName());
  }

  QTemporaryDir dir;
  // Shared with each start() call, so a test can change the answers between imports without
  // building a new DashboardImport.
  std::shared_ptr<ImportCore> core = std::make_shared<ImportCore>();
  app::TravikLogger logger{app::AppClock::system()};
  int importing = 0, imported = 0, report_changes = 0;
  QString error;
  // Declared last and so destroyed first, while the counters and the logger that its hooks refer
  // to still exist.
  std::unique_ptr<DashboardImport> import;
};

TEST_F(DashboardImportTest, APackageLeavesItsReportShownUntilDismissed) {
  PackageImport result;
  result.decks_imported = 2;
  result.cards_imported = 40;
  result.cards_failed = 1;
  result.errors = {"one card had no fields"};
  core->package_answer = result;
  import->start(core, "ana", file("Kanji Deck.apkg"));
  EXPECT_EQ(imported, 1);
  EXPECT_EQ(importing, 0);
  EXPECT_TRUE(error.isEmpty());
  ASSERT_TRUE(import->report_shown());
  const QVariantMap report = import->report();
  EXPECT_EQ(report["fileName"].toString(), "Kanji Deck.apkg");
  // The package result carries no deck name here; the report takes it from the file name without
  // its extension.
  EXPECT_EQ(report["deckName"].toString(), "Kanji Deck");
  EXPECT_EQ(report["decks"].toLongLong(), 2);
  EXPECT_EQ(report["cards"].toLongLong(), 40);
  EXPECT_EQ(report["failed"].toLongLong(), 1);
  EXPECT_EQ(report["errors"].toList(), QVariantList{"one card had no fields"});
  ASSERT_EQ(logger.entries().size(), 1u);
  EXPECT_EQ(logger.entries().front().message, "Import completed");

  import->set_report_shown(false);
  import->start(core, "ana", file("more.travik", "archive bytes"));  // the pending report shows again
  EXPECT_TRUE(import->report_shown());
  import->dismiss();
  // Dismissing clears the report itself, whereas set_report_shown(false) merely hid it. The next
  // plain archive import therefore has nothing to bring back.
  EXPECT_TRUE(import->report().isEmpty());
  import->start(core, "ana", file("last.travik", "archive bytes"));
  EXPECT_FALSE(import->report_shown());
  // One package and two archives: an import counts as done whether or not it leaves a report.
  EXPECT_EQ(imported, 3);
}

// Media files a deck file's cards name that did not arrive are listed with
// why on the report: a package's, and an archive's, which otherwise has none.
TEST_F(DashboardImportTest, MediaLeftOutAreListedOnTheReport) {
  // The same entry in two forms: left_out is what the core returns, and listed is the summary and
  // detail map expected on the report.
  const std::vector<ui::LeftOutMediaText> left_out = {
      {"\u201cheart.png\u201d was left out: too large", "Named by 2 cards."}};
  const QVariantList listed = {
      QVariantMap{{"summary", "\u201cheart.png\u201d was left out: too large"}, {"detail", "Named by 2 cards."}}};
  PackageImport package;
  package.cards_imported = 2;
  package.media_left_out = left_out;
  core->package_answer = package;
  import->start(core, "ana", file("Anatomy.apkg"));
  EXPECT_EQ(import->report()["leftOutMedia"].toList(), listed);
  import->dismiss();

  // The package's report was dismissed first, so the one checked below can come from the archive
  // alone.
  core->archive_answer = ArchiveImport{"Anatomy", 2, left_out};
  import->start(core, "ana", file("Anatomy.travik", "archive bytes"));
  ASSERT_TRUE(import->report_shown());
  const QVariantMap report = import->report();
  EXPECT_EQ(report["deckName"].toString(), "Anatomy");
  EXPECT_EQ(report["cards"].toLongLong(), 2);
  // The key is absent, not zero, so a reader of the report can tell that an archive gives no
  // review count.
  EXPECT_FALSE(report.contains("reviews"));
  EXPECT_EQ(report["leftOutMedia"].toList(), listed);
}

TEST_F(DashboardImportTest, FailuresGoToTheErrorAndTheLog) {
  // The unexpected value sends the inline run to its failed branch. The user sees the message with
  // a prefix, while the log keeps it bare.
  core->archive_answer = std::unexpected(std::string("not a Travik archive"));
  import->start(core, "ana", file("broken.travik", "junk"));
  EXPECT_EQ(error, "Import failed: not a Travik archive");
  ASSERT_EQ(logger.error_count(), 1);
  EXPECT_EQ(logger.entries().front().message, "not a Travik archive");
  EXPECT_EQ(importing, 0);

  // Every card failed and none came in: a failure, and no report.
  PackageImport none;
  // The core answers with a value and not an error, so the failure has to be judged from the
  // counts: 3 failed and none imported.
  none.cards_failed = 3;
  none.errors = {"bad note"};
  core->package_answer = none;
  import->start(core, "ana", file("empty.apkg"));
  // Checks just the prefix, leaving the rest of the wording free.
  EXPECT_TRUE(error.startsWith("Import failed: ")) << error.toStdString();
  EXPECT_TRUE(import->report().isEmpty());
  // Still 0 after both failures, so neither one told the dashboard that something was imported.
  EXPECT_EQ(imported, 0);
  EXPECT_EQ(importing, 0);

  // A closed core gives its own message without the "Import failed: " prefix, and the busy count
  // still ends at 0.
  core->open = false;
  import->start(core, "ana", file("a.apkg"));
  EXPECT_EQ(error, "Database not initialized");
  EXPECT_EQ(importing, 0);
}

}  // namespace
}  // namespace travik::features::dashboard
