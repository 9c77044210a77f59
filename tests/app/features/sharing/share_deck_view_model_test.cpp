/*
 * Drives ShareDeckViewModel through making a share code, exporting a deck file, saving that file
 * elsewhere and copying the code, with FakeSharer in place of the core. The fixture gives the
 * model a function that returns the fake, or null when the database counts as closed. Requests run
 * in the background, so a test starts one, waits for its busy flag to clear, then reads the
 * results and errors. A gate in the fake holds requests midway where a test needs that, and a tiny
 * mounted file system brings about full-disk failures.
 */
#include "app/features/sharing/share_deck_view_model.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <atomic>
#include <future>
#include <mutex>

#include "app/features/sharing/share_error.h"
#include "core/facade/ffi_error.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::sharing {
namespace {

using facade::FfiError;

using app::test::wait_until;

// Passes the bare pointer on, so QString takes the length from the terminating zero.
QString text(ShareError error) { return QString::fromUtf8(share_error_text(error).data()); }

// Answers what the test set; holds each call until released when gated.
class FakeSharer : public DeckSharer {
 public:
  // Plain fields that the fake reads once the gate is open. Tests set them before starting a
  // request, so no write races with the background call.
  std::expected<facade::FfiShareResult, DescribedFailure> code{facade::FfiShareResult{"eJxLTEoGAAJNASc=", true}};
  std::expected<facade::FfiShareExportResult, DescribedFailure> bytes{
      facade::FfiShareExportResult{std::string("PK\x03\x04 archive"), 3}};
  // Atomic because the calls run on another thread while the test polls the counts, and mutable
  // because the methods of DeckSharer are const.
  mutable std::atomic<int> code_calls{0};
  mutable std::atomic<int> archive_calls{0};
  // These two start as the opposite of what the tests first expect of them, so a check can't pass
  // unless the fake was really called.
  mutable std::atomic<bool> last_scheduling{false};
  mutable std::atomic<bool> last_code_scheduling{true};
  std::shared_future<void> gate = ready();

  std::expected<facade::FfiShareResult, DescribedFailure> share_code(const std::string&,
                                                                     bool scheduling) const override {
    // Counted before the wait, so a test can tell from the count that a request has arrived and is
    // being held.
    ++code_calls;
    last_code_scheduling = scheduling;
    gate.wait();
    return code;
  }
  std::expected<facade::FfiShareExportResult, DescribedFailure> archive(const std::string&,
                                                                        bool scheduling) const override {
    ++archive_calls;
    last_scheduling = scheduling;
    gate.wait();
    return bytes;
  }

 private:
  // An already fulfilled future makes gate.wait() return at once, so tests that set no gate run
  // straight through.
  static std::shared_future<void> ready() {
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
  }
};

// The model is declared last and so destroyed first, while the folder, the fake and database_open,
// which it or its function uses, still exist.
struct ShareDeckViewModelTest : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    ASSERT_TRUE(directory.isValid());
    // database_open is read when the function is called, not when the model is built, so a test
    // can close the database later.
    model = std::make_unique<ShareDeckViewModel>([this] { return database_open ? fake : nullptr; }, directory.path());
    model->set_deck_id("deck-1");
  }
  QStringList exported_files() const { return QDir(directory.path()).entryList(QDir::Files); }

  QTemporaryDir directory;
  std::shared_ptr<FakeSharer> fake = std::make_shared<FakeSharer>();
  bool database_open = true;
  std::unique_ptr<ShareDeckViewModel> model;
};

TEST_F(ShareDeckViewModelTest, PublishesTheCoreCodeAndItsQrVerdict) {
  // Six characters would easily fit in a QR code, so the false verdict shows that the model passes
  // on the sharer's answer and doesn't measure the text itself.
  fake->code = facade::FfiShareResult{"eJlong", false};
  model->generateShareCode();
  // The busy flag must be up before generateShareCode() returns. Otherwise the wait below could
  // end at once, with no result there yet.
  EXPECT_TRUE(model->is_generating());
  ASSERT_TRUE(wait_until([&] { return !model->is_generating(); }));
  EXPECT_EQ(model->share_code(), "eJlong");
  EXPECT_FALSE(model->fits_in_qr());
  EXPECT_EQ(model->error(), "");
}

TEST_F(ShareDeckViewModelTest, ASecondRequestWhileOneRunsChangesNothing) {
  // One promise gates both kinds of request. Both counts have to reach 1 while it is closed, which
  // shows that the code request and the export overlap and don't queue behind each other.
  std::promise<void> release;
  fake->gate = release.get_future().share();
  model->generateShareCode();
  model->generateShareCode();
  model->exportFile();  // an export may run beside the code request
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return fake->code_calls == 1 && fake->archive_calls == 1; }));
  release.set_value();
  ASSERT_TRUE(wait_until([&] { return !model->is_generating() && !model->is_exporting(); }));
  // Checked again once both are done: a repeated request that had been queued, not dropped, would
  // show up here as 2.
  EXPECT_EQ(fake->code_calls, 1);
  EXPECT_EQ(fake->archive_calls, 1);
}

TEST_F(ShareDeckViewModelTest, TheCodeFollowsTheSchedulingSwitch) {
  model->set_include_scheduling(true);  // before any code: nothing asked yet
  EXPECT_EQ(fake->code_calls, 0);
  model->set_include_scheduling(false);
  model->generateShareCode();
  ASSERT_TRUE(wait_until([&] { return !model->is_generating(); }));
  EXPECT_FALSE(fake->last_code_scheduling);

  model->set_include_scheduling(true);
  // Waiting for the count as well keeps this from ending before the new request has reached the
  // fake.
  ASSERT_TRUE(wait_until([&] { return fake->code_calls == 2 && !model->is_generating(); }));
  EXPECT_TRUE(fake->last_code_scheduling);

  // Flipped while a request runs: the request that follows it sees the switch.
  std::promise<void> release;
  // The gate is swapped while no request runs, because the background call reads this field.
  fake->gate = release.get_future().share();
  model->set_include_scheduling(false);
  ASSERT_TRUE(wait_until([&] { return fake->code_calls == 3; }));
  // The held request carries false. The three flips end on true, so one follow-up request is due:
  // the count goes from 3 to 4, not to 6.
  model->set_include_scheduling(true);
  model->set_include_scheduling(false);
  model->set_include_scheduling(true);
  release.set_value();
  ASSERT_TRUE(wait_until([&] { return fake->code_calls == 4 && !model->is_generating(); }));
  EXPECT_TRUE(fake->last_code_scheduling);
}

TEST_F(ShareDeckViewModelTest, WithoutTheDatabaseNeitherRequestCallsTheCore) {
  database_open = false;
  model->generateShareCode();
  // No wait is needed. Without a sharer the request ends inside the call, with the error set and
  // the busy flag down.
  EXPECT_EQ(model->error(), text(ShareError::database_unavailable));
  EXPECT_FALSE(model->is_generating());
  model->exportFile();
  EXPECT_EQ(model->error(), text(ShareError::database_unavailable));
  EXPECT_FALSE(model->is_exporting());
  EXPECT_EQ(fake->code_calls + fake->archive_calls, 0);
}

TEST_F(ShareDeckViewModelTest, CoreFailuresShowTheirShareError) {
  struct Case {
    FfiError error;
    bool exporting;
    ShareError expected;
  };
  // The request matters as well as the error: invalid input becomes share_code_generation_failed
  // for a code but export_failed for an export. The exporting flag therefore also picks which
  // request the loop makes.
  const Case cases[] = {
      {FfiError::not_found("Deck with id 'deck-1'"), false, ShareError::deck_not_found},
      {FfiError::database("disk I/O error"), true, ShareError::disk_write_failed},
      {FfiError::invalid_input("Share code is too large (70000 bytes; max 65536)"), false,
       ShareError::share_code_generation_failed},
      {FfiError::invalid_input("bad deck"), true, ShareError::export_failed},
  };
  for (const auto& c : cases) {
    // Both answers fail, so either request can be run next. The model receives the display text
    // and not the FfiError itself.
    fake->code = std::unexpected(DescribedFailure{c.error.display()});
    fake->bytes = std::unexpected(DescribedFailure{c.error.display()});
    if (c.exporting) {
      model->exportFile();
      ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
    } else {
      model->generateShareCode();
      ASSERT_TRUE(wait_until([&] { return !model->is_generating(); }));
    }
    EXPECT_EQ(model->error(), text(c.expected)) << c.error.display();
  }
  EXPECT_TRUE(exported_files().isEmpty());
}

TEST_F(ShareDeckViewModelTest, KeepsOnlyTheLatestExportAndRemovesItWhenDone) {
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  const QString first = model->exported_file_url().toLocalFile();
  const QString name = QFileInfo(first).fileName();
  // The name has the shape of an upper-case UUID and takes nothing from the deck id, and the
  // second export below must get a different one.
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.travik$")
                  .match(name)
                  .hasMatch())
      << name.toStdString();
  // This handle stays open while the next export removes the file, which Linux allows.
  QFile written(first);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), std::string("PK\x03\x04 archive"));

  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  const QString second = model->exported_file_url().toLocalFile();
  EXPECT_NE(second, first);
  // Comparing the full list shows two things at once: the first export is gone, and nothing else
  // was left beside the second.
  EXPECT_EQ(exported_files(), QStringList{QFileInfo(second).fileName()});

  // Destroying the model removes its export. The folder belongs to the fixture and is still there
  // to be listed.
  model.reset();
  EXPECT_TRUE(exported_files().isEmpty());
}

TEST_F(ShareDeckViewModelTest, ADiscardedExportIsRemovedAtOnce) {
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  // Without a file here, finding the folder empty afterwards would prove nothing.
  ASSERT_EQ(exported_files().size(), 1);
  model->discardExport();
  // There is no wait: the URL and the file are both gone when discardExport() returns.
  EXPECT_TRUE(model->exported_file_url().isEmpty());
  EXPECT_TRUE(exported_files().isEmpty());
}

TEST_F(ShareDeckViewModelTest, AnExportKeepsTheSchedulingChoiceItStartedWith) {
  std::promise<void> release;
  fake->gate = release.get_future().share();
  model->set_include_scheduling(true);
  model->exportFile();
  // The switch flips while the gate holds the export, perhaps before the background call has even
  // begun. The choice therefore has to be taken inside exportFile() and not read from the model
  // later.
  model->set_include_scheduling(false);
  release.set_value();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  EXPECT_TRUE(fake->last_scheduling);
}

QByteArray contents_of(const QString& path) {
  QFile file(path);
  // The marker text keeps a file that can't be opened apart from an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT_TRUE leaves this helper but not the calling test, which carries on and is still
// marked as failed. An existing file is truncated, and the destructor closes the file, so its
// bytes can be read on return.
void write_text(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// P, K, two control bytes, a space and seven letters make 12 bytes, the same as the fake's default
// archive.
const QByteArray kArchive("PK\x03\x04 archive", 12);

// The sheet tells the learner when the file it made holds no cards, and
// keeps saying so after a save; a file with cards gets no such word.
TEST_F(ShareDeckViewModelTest, AnExportWithoutCardsSaysSo) {
  const QString empty_notice = "This deck has no cards yet, so the file holds none.";
  const std::pair<int, QString> cases[] = {{0, empty_notice}, {1, ""}, {40, ""}};
  QTemporaryDir chosen;
  for (const auto& [cards, notice] : cases) {
    SCOPED_TRACE(cards);
    fake->bytes = facade::FfiShareExportResult{kArchive.toStdString(), cards};
    // On the later passes this also checks that discardExport() cleared the notice of the pass
    // before.
    EXPECT_EQ(model->export_notice(), "");  // nothing exported yet
    model->exportFile();
    ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
    // An empty URL is not a local file, so this stops the pass if the export failed.
    ASSERT_TRUE(model->exported_file_url().isLocalFile());
    EXPECT_EQ(model->export_notice(), notice);

    const QString target = chosen.filePath(QString::number(cards) + ".travik");
    model->saveExportAs(QUrl::fromLocalFile(target));
    ASSERT_TRUE(wait_until([&] { return !model->is_saving(); }));
    EXPECT_EQ(model->saved_path(), target);
    EXPECT_EQ(contents_of(target), kArchive);  // an empty deck's file is still saved
    EXPECT_EQ(model->export_notice(), notice);

    model->discardExport();
  }
}

TEST_F(ShareDeckViewModelTest, SavingTheExportCopiesItWhereTheLearnerChose) {
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  QTemporaryDir chosen;
  // The ways a save dialog or a person names the place, and where the file lands.
  struct Case {
    QUrl chosen;
    QString lands;
  };
  // A missing extension is added, and one in capitals counts as present and is kept. A bare
  // absolute path without a scheme works like a file URL, and spaces and non-ASCII letters come
  // through unchanged.
  const Case cases[] = {
      {QUrl::fromLocalFile(chosen.filePath("Verbs.travik")), chosen.filePath("Verbs.travik")},
      {QUrl::fromLocalFile(chosen.filePath("No extension")), chosen.filePath("No extension.travik")},
      {QUrl::fromLocalFile(chosen.filePath("Spaß mit Verben.TRAVIK")), chosen.filePath("Spaß mit Verben.TRAVIK")},
      {QUrl(chosen.filePath("plain path.travik")), chosen.filePath("plain path.travik")},
      {QUrl("file://" + chosen.filePath("typed url")), chosen.filePath("typed url.travik")},
  };
  write_text(chosen.filePath("Verbs.travik"), "an older deck");  // the dialog already asked before replacing it
  // One export serves all five saves, so a save must copy the file and not move it.
  for (const auto& c : cases) {
    model->saveExportAs(c.chosen);
    ASSERT_TRUE(wait_until([&] { return !model->is_saving(); })) << c.chosen.toString().toStdString();
    EXPECT_EQ(model->save_error(), "") << c.chosen.toString().toStdString();
    EXPECT_EQ(model->saved_path(), c.lands);
    EXPECT_EQ(contents_of(c.lands), kArchive) << c.lands.toStdString();
  }
  EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files).size(), 5);  // no temporary file left beside them
  EXPECT_EQ(model->error(), "");                                    // the code area shows nothing of saves
  EXPECT_EQ(exported_files().size(), 1);                            // the export stays until the sheet goes
}

TEST_F(ShareDeckViewModelTest, AFailedSaveSaysSoAndKeepsTheFileThatWasThere) {
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  QTemporaryDir chosen;
  const QString target = chosen.filePath("Verbs.travik");
  // The older file shows whether a failed copy does damage: the same bytes, in the one file, must
  // remain afterwards.
  write_text(target, "an older deck");

  // The export vanished from the temporary folder: the copy cannot be made.
  ASSERT_TRUE(QFile::remove(model->exported_file_url().toLocalFile()));
  model->saveExportAs(QUrl::fromLocalFile(target));
  ASSERT_TRUE(wait_until([&] { return !model->is_saving(); }));
  // Free space would not mend it, so the text does not ask for any.
  EXPECT_TRUE(model->save_error().startsWith("Couldn't save the deck file.\n")) << model->save_error().toStdString();
  EXPECT_FALSE(model->save_error().contains("free space")) << model->save_error().toStdString();
  EXPECT_TRUE(model->save_error().contains(target));
  EXPECT_EQ(model->saved_path(), "");
  EXPECT_EQ(contents_of(target), QByteArray("an older deck"));
  EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files), QStringList{"Verbs.travik"});

  // The last export was deleted above, so a fresh one is needed; from here on it is the
  // destination that makes the save fail.
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  // Just the start of the message is compared. In the first row a reason follows the colon, and
  // its wording is left open.
  const std::pair<QUrl, QString> refused[] = {
      {QUrl::fromLocalFile(chosen.filePath("missing-folder/Verbs.travik")),
       "Couldn't save the deck file.\n" + chosen.filePath("missing-folder/Verbs.travik") + ": "},
      {QUrl("sftp://host/Verbs.travik"), "Choose a folder on this computer to save the file in."},
      {QUrl("relative/Verbs.travik"), "Choose a folder to save the file in."},
      {QUrl(), "Choose where to save the file."},
  };
  // The rows expect different texts, so an error left over from the row before can't satisfy the
  // next one.
  for (const auto& [destination, said] : refused) {
    model->saveExportAs(destination);
    ASSERT_TRUE(wait_until([&] { return !model->is_saving(); }));
    EXPECT_TRUE(model->save_error().startsWith(said)) << model->save_error().toStdString();
  }
}

TEST_F(ShareDeckViewModelTest, CopiedFallsBackTwoSecondsAfterTheFirstOfTwoCopies) {
  QElapsedTimer since_first;
  since_first.start();
  model->copyShareCode();  // an empty code is copied too
  EXPECT_TRUE(model->copied());
  // The condition can't come true, so the full 1000 ms pass and the second copy comes about a
  // second after the first.
  ASSERT_FALSE(wait_until([] { return false; }, 1000));
  model->copyShareCode();
  ASSERT_TRUE(wait_until([&] { return !model->copied(); }, 4000));
  // The first copy's reset (at 2 s) ends it; the second one's would come at 3 s.
  EXPECT_GE(since_first.elapsed(), 1900);
  // The two bounds allow for a timer that fires 100 ms early and still stop 100 ms short of the 3
  // s mark.
  EXPECT_LT(since_first.elapsed(), 2900);
}

}  // namespace
}  // namespace travik::features::sharing

namespace travik::features::sharing {
namespace {

// A 64 KiB file system of its own, where the test may mount one.
class TinyDisk {
 public:
  TinyDisk() {
    // Mounting normally needs extra privileges. If the folder or the mount fails, mounted_ is
    // false and the tests that need the disk skip themselves.
    mounted_ =
        folder_.isValid() && ::mount("tmpfs", folder_.path().toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
  }
  ~TinyDisk() {
    // This runs before folder_ is destroyed, so the directory is no longer a mount point when
    // QTemporaryDir removes it.
    if (mounted_) ::umount(folder_.path().toLocal8Bit().constData());
  }
  bool mounted() const { return mounted_; }
  QString path() const { return folder_.path(); }
  // Hidden entries are listed too, so a leftover temporary file with a leading dot would show.
  QStringList files() const { return QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

 private:
  QTemporaryDir folder_;
  bool mounted_ = false;
};

// A file larger than the disk left: the copy fails while it is written or
// flushed, says so and asks for space, and leaves nothing on that disk;
// with some room taken first, the same. A later save elsewhere works.
TEST_F(ShareDeckViewModelTest, SavingToAFullDiskSaysWhyAndLeavesNothing) {
  TinyDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  // 200 KiB can't fit on a 64 KiB disk. The export goes to the fixture's own folder first, so
  // making it succeeds and the save is the step that fails.
  fake->bytes = facade::FfiShareExportResult{std::string(200 * 1024, 'x'), 1};
  model->exportFile();
  ASSERT_TRUE(wait_until([&] { return !model->is_exporting(); }));
  ASSERT_TRUE(model->exported_file_url().isLocalFile());

  // The first pass starts with the disk empty, the second with at most 64 - 56 = 8 KiB free.
  for (int taken_kib : {0, 56}) {
    SCOPED_TRACE(taken_kib);
    if (taken_kib) write_text(disk.path() + "/taken", QByteArray(taken_kib * 1024, 't'));
    const QString target = disk.path() + "/Verbs.travik";
    model->saveExportAs(QUrl::fromLocalFile(target));
    ASSERT_TRUE(wait_until([&] { return !model->is_saving(); }));
    EXPECT_EQ(model->saved_path(), "");
    EXPECT_TRUE(model->save_error().startsWith("Couldn't save the deck file.")) << model->save_error().toStdString();
    EXPECT_TRUE(model->save_error().contains(target)) << model->save_error().toStdString();
    EXPECT_TRUE(model->save_error().contains("free space")) << model->save_error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(disk.files(), taken_kib ? QStringList{"taken"} : QStringList{});
  }
  QTemporaryDir roomy;
  // The same export is saved once more: two failed saves must not use it up, and a good one clears
  // the old error.
  model->saveExportAs(QUrl::fromLocalFile(roomy.filePath("Verbs.travik")));
  ASSERT_TRUE(wait_until([&] { return !model->is_saving(); }));
  EXPECT_EQ(model->save_error(), "");
  EXPECT_EQ(model->saved_path(), roomy.filePath("Verbs.travik"));
}

// The export itself written to a full disk: an error, no file kept.
TEST(ShareDeckExport, AnExportToAFullDiskFailsAndKeepsNoFile) {
  app::test::ensure_qt_application();
  TinyDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  auto fake = std::make_shared<FakeSharer>();
  fake->bytes = facade::FfiShareExportResult{std::string(200 * 1024, 'x'), 1};
  // The fixture's model exports to an ordinary folder, so this test builds its own with the tiny
  // disk as export folder. The disk is declared earlier and so is unmounted after the model is
  // gone.
  ShareDeckViewModel model([fake] { return fake; }, disk.path());
  model.set_deck_id("deck-1");
  model.exportFile();
  ASSERT_TRUE(wait_until([&] { return !model.is_exporting(); }));
  EXPECT_TRUE(model.exported_file_url().isEmpty());
  EXPECT_EQ(model.error().toStdString(), text(ShareError::disk_write_failed).toStdString());
  EXPECT_EQ(disk.files(), QStringList{});
}

}  // namespace
}  // namespace travik::features::sharing
