/*
 * Runs ImportShareViewModel against a fake importer that logs each call and returns the answer the
 * test has set. An import runs away from the test's thread, and its result reaches the model while
 * the test processes Qt events, so tests start an import, wait with finished() and then look at
 * the model. The fake's gate can hold an import open to test what happens meanwhile. Calls and
 * answers must be set up before the import starts.
 */
#include "app/features/sharing/import_share_view_model.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <mutex>

#include "app/features/sharing/share_import_error.h"
#include "core/facade/ffi_error.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::sharing {
namespace {

using facade::FfiError;

// Processes events between checks, because a plain sleep would keep the import's result from being
// delivered. The condition is tested before the deadline, so one that already holds succeeds at
// once; a timeout returns false for the caller to assert on.
template <class Condition>
bool wait_until(Condition condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    app::test::process_events();
  }
  return true;
}

QString text(ShareImportError error) { return QString::fromUtf8(share_import_error_text(error).data()); }

facade::FfiImportResult thirty_cards() {
  facade::FfiImportResult result;
  result.cards_imported = 30;
  return result;
}

// Records what reached the core; answers what the test set.
class FakeImporter : public DeckImporter {
 public:
  // Both answers are successes by default; a test swaps in a failure or adds warnings before it
  // starts the import.
  std::expected<facade::FfiShareImportResult, DescribedFailure> share{facade::FfiShareImportResult{"d-9", "Verbs", 12}};
  std::expected<facade::FfiImportResult, DescribedFailure> package{thirty_cards()};
  // Each recorded call waits on this. It starts out open, so imports run straight through; a test
  // that wants one held replaces it with the future of its own promise.
  std::shared_future<void> gate = ready();

  // Calls are logged on the import's thread and read on the test's, so both take this lock. It is
  // mutable because the importer's methods are const.
  mutable std::mutex mutex;
  mutable std::vector<std::string> calls;  // "code:<code>", "archive:<bytes>", "package:<path>"

  std::expected<facade::FfiShareImportResult, DescribedFailure> import_code(const std::string& code,
                                                                            const std::string& user) const override {
    record("code:" + code, user);
    return share;
  }
  std::expected<facade::FfiShareImportResult, DescribedFailure> import_archive(const std::string& bytes,
                                                                               const std::string& user) const override {
    record("archive:" + bytes, user);
    return share;
  }
  std::expected<facade::FfiImportResult, DescribedFailure> import_package(const std::string& path,
                                                                          const std::string& user) const override {
    record("package:" + path, user);
    return package;
  }
  // The imports tested here do not need it, so it answers with a failure that would stand out.
  std::expected<facade::FfiDeck, DescribedFailure> create_empty_deck(const std::string&,
                                                                     const std::string&) const override {
    return std::unexpected(DescribedFailure{"not used"});
  }
  // Returns a copy made under the lock, so the caller can compare it while an import may still be
  // logging.
  std::vector<std::string> recorded() const {
    std::lock_guard lock(mutex);
    return calls;
  }

 private:
  void record(std::string call, const std::string& user) const {
    EXPECT_EQ(user, "local");
    {
      // The lock covers just the push. If it were held during the wait below, recorded() would
      // block for as long as a test keeps the gate shut.
      std::lock_guard lock(mutex);
      calls.push_back(std::move(call));
    }
    gate.wait();
  }
  // The promise is fulfilled before its future is shared, so waiting returns at once. The shared
  // state lives on in the future after the promise is gone.
  static std::shared_future<void> ready() {
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
  }
};

struct ImportShareViewModelTest : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    events = std::make_unique<app::NotificationCenter>();
    // The lambda looks at database_open when the model asks for the importer, so a test can close
    // the database after SetUp has built the model.
    model = std::make_unique<ImportShareViewModel>([this] { return database_open ? fake : nullptr; }, events.get());
  }
  // The QFile closes when the function returns, so the bytes are written out before the model gets
  // the URL.
  QUrl file(const QString& name, const QByteArray& bytes) {
    const QString path = directory.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return QUrl::fromLocalFile(path);
  }
  // Also true when no import was ever started, so tests check the recorded calls or the result as
  // well.
  bool finished() {
    return wait_until([&] { return !model->is_importing(); });
  }

  QTemporaryDir directory;
  std::shared_ptr<FakeImporter> fake = std::make_shared<FakeImporter>();
  bool database_open = true;
  std::unique_ptr<app::NotificationCenter> events;
  // Declared last and so destroyed first, while the notification center it points to and the
  // fixture members its lambda reads still exist.
  std::unique_ptr<ImportShareViewModel> model;
};

TEST_F(ImportShareViewModelTest, CodeGoesToTheCoreUntrimmedAndAnnouncesTheDeck) {
  QSignalSpy posted(events.get(), &app::NotificationCenter::posted);
  // Spaces and tabs alone count as blank: no import starts, and nothing for it appears in the
  // recorded calls below.
  model->set_share_code(" \t\t ");
  model->importCode();
  EXPECT_FALSE(model->is_importing());
  model->set_share_code("\n");  // a line break is not blank here
  model->importCode();
  ASSERT_TRUE(finished());
  // The spaces and the tab around the code must arrive unchanged in the call, as trimming is not
  // the model's part.
  model->set_share_code("  eJxLTEoGAAJNASc=\t");
  model->importCode();
  ASSERT_TRUE(finished());
  EXPECT_EQ(fake->recorded(), (std::vector<std::string>{"code:\n", "code:  eJxLTEoGAAJNASc=\t"}));
  EXPECT_EQ(model->imported_deck_id(), "d-9");
  EXPECT_EQ(model->imported_deck_name(), "Verbs");
  EXPECT_EQ(model->imported_card_count(), 12);
  EXPECT_EQ(model->error(), "");
  // Two posts for the two imports that ran. They are waited for because finished() watches only
  // is_importing, not the notifications.
  ASSERT_TRUE(wait_until([&] { return posted.count() == 2; }));
  EXPECT_EQ(posted[0][0], "travik.deckImported");
}

TEST_F(ImportShareViewModelTest, ASecondCodeImportWhileOneRunsChangesNothing) {
  // The shut gate keeps the first import running for certain when the second call comes, so the
  // result does not depend on timing.
  std::promise<void> release;
  fake->gate = release.get_future().share();
  model->set_share_code("eJa");
  model->importCode();
  model->importCode();
  release.set_value();
  ASSERT_TRUE(finished());
  EXPECT_EQ(fake->recorded().size(), 1u);
}

TEST_F(ImportShareViewModelTest, WithoutTheDatabaseNothingReachesTheCore) {
  database_open = false;
  model->set_share_code("eJa");
  model->importCode();
  // Checked without waiting: with no importer to be had, the error is set before importCode()
  // returns.
  EXPECT_EQ(model->error(), text(ShareImportError::database_unavailable));
  model->importFile(file("deck.travik", "PK"));
  EXPECT_EQ(model->error(), text(ShareImportError::database_unavailable));
  EXPECT_FALSE(model->is_importing());
  EXPECT_TRUE(fake->recorded().empty());
}

// The names an archive or code import cut are listed on the result; an
// Anki import leaves them to its report, and another import starts afresh.
TEST_F(ImportShareViewModelTest, CutNamesAreListedOnTheResult) {
  fake->share->warnings = {facade::ffi_import_warning::NameCut{"deck name", "Verbs"},
                           facade::ffi_import_warning::NameCut{"tag name", "irregular"}};
  model->importFile(file("shared.travik", "PK"));
  ASSERT_TRUE(finished());
  const QString kept = "Only the first 256 characters of the name were kept";
  EXPECT_EQ(model->import_warnings(),
            (QVariantList{QVariantMap{{"summary", "Deck name \u201cVerbs\u2026\u201d was cut to 256 characters"},
                                      {"detail", kept}},
                          QVariantMap{{"summary", "Tag name \u201cirregular\u2026\u201d was cut to 256 characters"},
                                      {"detail", kept}}}));

  // The fake's cut names come from the share answer, which a package import does not use. The
  // empty list also shows that the two entries from the import before were cleared.
  model->importFile(file("Spanish.apkg", "not read here"));
  ASSERT_TRUE(finished());
  EXPECT_TRUE(model->import_warnings().isEmpty());

  model->set_share_code("eJ");
  model->importCode();
  ASSERT_TRUE(finished());
  // The code route lists the same two names as the archive route, and reset() then removes them.
  EXPECT_EQ(model->import_warnings().size(), 2);
  model->reset();
  EXPECT_TRUE(model->import_warnings().isEmpty());
}

TEST_F(ImportShareViewModelTest, TheExtensionPicksTheRoute) {
  for (const QString name : {"shared.travik", "Shared.TRAVIK"}) {
    // The import before has finished, so no call is being logged while the list is cleared.
    fake->calls.clear();
    model->importFile(file(name, "PK-travik"));
    ASSERT_TRUE(finished());
    // An archive is read by the model and handed over as bytes, whereas a package below is handed
    // over as its path. The upper-case name shows that the case of the extension does not matter.
    EXPECT_EQ(fake->recorded(), std::vector<std::string>{"archive:PK-travik"}) << name.toStdString();
    EXPECT_EQ(model->imported_deck_id(), "d-9");
    EXPECT_EQ(model->diff_report(), nullptr);
  }

  // Whole collections, packages in any case and files without an extension
  // are Anki packages, with their report.
  for (const QString name : {"Old.colpkg", "noext", "Spanish.Verbs.APKG"}) {
    fake->calls.clear();
    const QUrl package = file(name, "not read here");
    model->importFile(package);
    ASSERT_TRUE(finished());
    EXPECT_EQ(fake->recorded(), std::vector<std::string>{"package:" + package.toLocalFile().toStdString()})
        << name.toStdString();
    EXPECT_EQ(model->last_import_file_name(), name);
    EXPECT_TRUE(model->show_diff_report());
    ASSERT_NE(model->diff_report(), nullptr);
  }
  // Only the last extension is removed, so Spanish.Verbs.APKG gives Spanish.Verbs and keeps its
  // inner dot.
  EXPECT_EQ(model->imported_deck_name(), "Spanish.Verbs");
  EXPECT_EQ(model->imported_card_count(), 30);
  EXPECT_EQ(model->imported_deck_id(), "d-9");  // from the archive import before
  EXPECT_EQ(model->diff_report()->deck_name(), "Spanish.Verbs");
  EXPECT_EQ(model->diff_report()->source_label(), "Anki collection \u00B7 imported from Spanish.Verbs.APKG");
}

TEST_F(ImportShareViewModelTest, FailuresShowTheirImportError) {
  // The failure carries the core's display text, and the model has to find the matching import
  // error from it. The fake fails whatever the code is, so "eJ!" itself plays no part.
  fake->share = std::unexpected(DescribedFailure{FfiError::invalid_input("Invalid base64 in share code: x").display()});
  model->set_share_code("eJ!");
  model->importCode();
  ASSERT_TRUE(finished());
  EXPECT_EQ(model->error(), text(ShareImportError::invalid_share_code));

  fake->package = std::unexpected(
      DescribedFailure{FfiError::invalid_input("Invalid .apkg file: no Anki database found").display()});
  // The file may be empty because the fake never opens it; its prepared answer makes this import
  // fail.
  model->importFile(file("broken.apkg", ""));
  ASSERT_TRUE(finished());
  EXPECT_EQ(model->error(), text(ShareImportError::apkg_parse_failed));
  EXPECT_FALSE(model->show_diff_report());

  fake->calls.clear();
  // An archive has to be read before the importer is called, so a missing file ends with its own
  // error and no recorded call.
  model->importFile(QUrl::fromLocalFile(directory.filePath("missing.travik")));
  ASSERT_TRUE(finished());
  EXPECT_EQ(model->error(), text(ShareImportError::file_unreadable));
  EXPECT_TRUE(fake->recorded().empty());
}

TEST_F(ImportShareViewModelTest, ResetDuringAnImportLetsItLandAfterwards) {
  std::promise<void> release;
  fake->gate = release.get_future().share();
  model->set_share_code("eJa");
  model->importCode();
  // Clears the typed code but neither cancels the running import nor hides it: is_importing stays
  // true.
  model->reset();
  EXPECT_TRUE(model->is_importing());
  EXPECT_EQ(model->share_code(), "");
  release.set_value();
  ASSERT_TRUE(finished());
  // The result arriving after the reset is still taken over, so the model ends with the imported
  // deck and not in its cleared state.
  EXPECT_EQ(model->imported_deck_name(), "Verbs");
}

}  // namespace
}  // namespace travik::features::sharing
