/*
 * Runs whole installs of StarterDeckService against a scripted local server or a catalogue folder,
 * with an importer that records what it is given instead of filling a database. An install reads
 * the manifest, checks the deck's URL, fetches the package, checks its size and digest, and hands
 * the file to the importer. The tests queue the server's answers in the order of the requests,
 * start the install, and run the event loop until the phase is Success or Failure. They then look
 * at the failure code, the recorded digests and the download folder, which has to be empty again
 * however the install ended.
 */
#include "app/features/sharing/starter_deck_service.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/features/sharing/file_digest.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"

namespace travik::features::sharing {
namespace {

using testing::ScriptedReply;
using Phase = StarterDeckService::Phase;

// sha256sum tests/fixtures/anki/ankihub-small.apkg
constexpr const char* kFixtureDigest = "a2fbf8f89f666ef25bc55448cbcefbbfeb6b39e35d5333c319071be9240d1424";
// The target as the server sees it, without scheme and host, for comparison with the first
// recorded request.
constexpr const char* kManifestPath = "/storage/v1/object/public/starter-decks/manifest.json";

std::string fixture_package() {
  // Binary mode matters because the result is served as it is and has to match kFixtureDigest. A
  // file that does not open gives an empty package, which shows up as a digest mismatch.
  std::ifstream in(testing::fixtures_dir() / "anki" / "ankihub-small.apkg", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using app::test::wait_until;

// Records the packages that reached the core, with the digest of the file
// as it was at that moment.
class RecordingImporter : public DeckImporter {
 public:
  // The importer's methods are const, so what they record has to be mutable, and the lock lets the
  // service call them from a thread other than the test's. The tests touch the lists directly only
  // before an install starts or after it has ended.
  mutable std::mutex mutex;
  mutable std::vector<std::string> digests;
  mutable std::vector<std::string> empty_decks;  // the names of the empty decks made

  std::expected<facade::FfiShareImportResult, DescribedFailure> import_code(const std::string&,
                                                                            const std::string&) const override {
    // An install that went through a share code or an archive by mistake would get this error and
    // end in Failure, not pass unnoticed.
    return std::unexpected(DescribedFailure{"not used"});
  }
  std::expected<facade::FfiShareImportResult, DescribedFailure> import_archive(const std::string&,
                                                                               const std::string&) const override {
    return std::unexpected(DescribedFailure{"not used"});
  }
  std::expected<facade::FfiImportResult, DescribedFailure> import_package(const std::string& path,
                                                                          const std::string&) const override {
    // The file is hashed during the call because it is expected to be gone once the install ends.
    // A file that cannot be read is still recorded, so it counts as a call with a wrong digest and
    // not as no call.
    auto digest = file_sha256_hex(QString::fromStdString(path));
    std::lock_guard lock(mutex);
    digests.push_back(digest ? *digest : "unreadable");
    facade::FfiImportResult result;
    // Differs from the card count of 40 in the manifests here, so a test can tell that the
    // installed signal carries the import's count and not the announced one.
    result.cards_imported = 7;
    return result;
  }
  std::expected<facade::FfiDeck, DescribedFailure> create_empty_deck(const std::string& name,
                                                                     const std::string&) const override {
    std::lock_guard lock(mutex);
    empty_decks.push_back(name);
    facade::FfiDeck deck;
    deck.name = name;
    return deck;
  }
  // Counts packages only; empty decks are recorded in their own list.
  std::size_t calls() const {
    std::lock_guard lock(mutex);
    return digests.size();
  }
  bool holds_deck_named(const std::string& name, const std::string&) const override {
    std::lock_guard lock(mutex);
    // Whole names are compared, so "Spanish" does not stand for "Spanish Starter Deck".
    return std::find(held_decks.begin(), held_decks.end(), name) != held_decks.end();
  }
  // Filled by the tests alone. Neither an import nor an empty deck adds a name here, so a second
  // install in one test is not refused because of the first.
  mutable std::vector<std::string> held_decks;  // the user's deck names
};

// Without the card count, the key is left out together with its comma, so the text stays valid
// JSON and is refused for the missing key alone.
std::string manifest_with(const std::string& url, const std::string& digest, bool with_card_count = true) {
  return R"({"schema_version":1,"decks":{"spanish":{"url":")" + url + R"(","size_bytes":7645,"sha256":")" + digest +
         R"(","version":3,)" + (with_card_count ? R"("card_count":40,)" : "") + R"("display_name":"Spanish"}}})";
}

// Made first: the network access manager below needs the application object.
struct QtApplication {
  QtApplication() { app::test::ensure_qt_application(); }
};

// Each test gets its own server, download folder and importer. Members are built in the order
// written and destroyed in reverse, so the application object outlives the network manager. A
// service made in a test body is destroyed before all of them, which it needs because its get
// callback uses this fixture.
struct StarterDeckServiceTest : ::testing::Test {
  std::unique_ptr<StarterDeckService> service(int deadline_seconds = 60, bool with_database = true) {
    StarterDeckService::Parts parts;
    parts.backend_url = QString::fromStdString(server.base_url());
    parts.get = [this](const QNetworkRequest& request) { return network.get(request); };
    // The callback holds its own reference to the importer, so it does not reach back into the
    // fixture when the service asks for one.
    auto importer = this->importer;
    parts.importers = [importer, with_database]() -> std::shared_ptr<const DeckImporter> {
      // A null importer is how the service learns that no database is open.
      return with_database ? importer : nullptr;
    };
    parts.temp_directory = downloads.path();
    // 65,536 bytes: the fixture package fits, and the 65 KiB bodies used below (66,560 bytes) do
    // not.
    parts.limits.max_deck_bytes = 64 * 1024;
    parts.limits.deadline_seconds = deadline_seconds;
    return std::make_unique<StarterDeckService>(std::move(parts));
  }
  std::string deck_url(const std::string& name = "spanish.apkg") const {
    return server.base_url() + "/storage/v1/object/public/starter-decks/" + name;
  }
  bool wait_for_end(StarterDeckService& s) {
    // An end phase left from an earlier install would satisfy this at once. Calling it after a
    // second install on the same service works only because install leaves the old phase before it
    // returns.
    return wait_until([&] { return s.phase() == Phase::Success || s.phase() == Phase::Failure; });
  }
  // A download that was broken off halfway and left behind counts too, not just a complete
  // package.
  bool downloads_empty() const { return QDir(downloads.path()).isEmpty(); }

  QtApplication application;
  testing::LlmTestServer server;
  QNetworkAccessManager network;
  QTemporaryDir downloads;
  std::shared_ptr<RecordingImporter> importer = std::make_shared<RecordingImporter>();
};

TEST_F(StarterDeckServiceTest, InstallsTheCheckedPackageWithForwardProgressAndLeavesNoFile) {
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  server.enqueue(ScriptedReply::text(200, fixture_package()));
  auto s = service();
  std::vector<double> seen;
  // Connected before install, so that no early report is missed.
  QObject::connect(s.get(), &StarterDeckService::progressChanged, [&] { seen.push_back(s->progress()); });
  QSignalSpy installed(s.get(), &StarterDeckService::installed);

  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));

  EXPECT_EQ(s->phase(), Phase::Success) << s->failure_text().toStdString();
  EXPECT_EQ(s->progress(), 1.0);
  // Progress may repeat a value but never go back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  ASSERT_EQ(importer->calls(), 1u);
  EXPECT_EQ(importer->digests[0], kFixtureDigest);  // the bytes served reached the import
  ASSERT_EQ(installed.size(), 1);
  // The second argument of the signal is the number of cards, here the 7 that the importer
  // returned.
  EXPECT_EQ(installed[0][1].toInt(), 7);
  EXPECT_EQ(server.requests().front().target, kManifestPath);
  EXPECT_FALSE(server.requests().front().header("apikey"));  // public objects: no credentials
  EXPECT_TRUE(downloads_empty());
}

TEST_F(StarterDeckServiceTest, AnUpperCaseDigestInTheManifestMatches) {
  // Only the manifest's spelling changes; the package is the same, so success shows that the
  // comparison ignores letter case.
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), QString(kFixtureDigest).toUpper().toStdString())));
  server.enqueue(ScriptedReply::text(200, fixture_package()));
  auto s = service();
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->phase(), Phase::Success);
}

struct RefusedCase {
  const char* name;
  std::vector<ScriptedReply> replies;
  std::string code;
  // Empty when only the code is of interest; the loop then skips the text.
  std::string text;
};

TEST_F(StarterDeckServiceTest, RefusedAnswersImportNothingAndLeaveNoFile) {
  const std::string other_host = "https://example.org/spanish.apkg";
  const std::string wrong_digest(64, '0');
  // Each case queues just the answers its install should ask for, since one left over would be
  // served to the next case: a deck on another host has a manifest but no second answer. "Not
  // published" depends on the body, not the HTTP status, so a 400 with the text "404" counts and a
  // bare 404 does not. In the streamed case 16 pieces of 4,096 bytes reach the limit of 65,536
  // exactly, and the last 1,024 bytes exceed it.
  const std::vector<RefusedCase> cases = {
      {"manifest not published",
       {ScriptedReply::json(404, R"({"error":"not_found"})")},
       "manifest_not_published",
       "Starter decks aren't available yet. Click Use Travik offline to start with an empty deck \u2014 you can "
       "import your own decks anytime from the Dashboard."},
      {"statusCode 404 as text", {ScriptedReply::json(400, R"({"statusCode":"404"})")}, "manifest_not_published", ""},
      {"statusCode 404 as a number",
       {ScriptedReply::json(500, R"({"statusCode":404})")},
       "manifest_fetch_failed",
       "Could not reach the deck server: Manifest HTTP 500"},
      {"manifest 404 without body",
       {ScriptedReply::text(404, "")},
       "manifest_fetch_failed",
       "Could not reach the deck server: Manifest HTTP 404"},
      {"entry without card_count",
       {ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest, false))},
       "manifest_decode_failed",
       ""},
      {"subject missing",
       {ScriptedReply::json(200, R"({"schema_version":1,"decks":{}})")},
       "subject_not_in_manifest",
       "No starter deck found for 'spanish' yet."},
      {"deck on another host",
       {ScriptedReply::json(200, manifest_with(other_host, kFixtureDigest))},
       "manifest_decode_failed",
       "Deck server returned an invalid response: Deck URL is not on the deck server: " + other_host},
      {"deck file missing",
       {ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)),
        ScriptedReply::json(404, R"({"error":"not_found"})")},
       "deck_file_missing",
       ""},
      {"deck refused without JSON",
       {ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)), ScriptedReply::text(403, "denied")},
       "download_failed",
       "Could not download the starter deck: Deck download HTTP 403"},
      {"wrong digest",
       {ScriptedReply::json(200, manifest_with(deck_url(), wrong_digest)), ScriptedReply::text(200, fixture_package())},
       "sha256_mismatch",
       "Downloaded deck failed integrity check. Please try again."},
      {"deck declared larger than the limit",
       {ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)),
        ScriptedReply::text(200, std::string(65 * 1024, 'x'))},
       "download_failed",
       "Could not download the starter deck: Deck file is larger than 65536 bytes"},
      {"deck without a declared size that outgrows the limit",
       {ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)),
        ScriptedReply::stream(testing::split_every(std::string(65 * 1024, 'x'), 4096), "application/zip")},
       "download_failed",
       "Could not download the starter deck: Deck file is larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& reply : c.replies) server.enqueue(reply);
    // A new service for each case starts without an end phase, so the wait cannot be met by the
    // case before.
    auto s = service();
    s->install("spanish");
    ASSERT_TRUE(wait_for_end(*s));
    EXPECT_EQ(s->phase(), Phase::Failure);
    EXPECT_EQ(s->failure_code().toStdString(), c.code);
    if (!c.text.empty()) {
      EXPECT_EQ(s->failure_text().toStdString(), c.text);
    }
    // The importer is shared by all cases, so the count has to stay at 0 through the whole loop.
    EXPECT_EQ(importer->calls(), 0u);
    EXPECT_TRUE(downloads_empty());
  }
}

TEST_F(StarterDeckServiceTest, ADownloadWithoutADeclaredSizeReportsOnlyItsEnd) {
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  // Sent in pieces of 1,024 bytes with no total announced, which gives the service chances to
  // report a value in between that it could not know.
  server.enqueue(ScriptedReply::stream(testing::split_every(fixture_package(), 1024), "application/zip"));
  auto s = service();
  std::vector<double> seen;
  QObject::connect(s.get(), &StarterDeckService::progressChanged, [&] { seen.push_back(s->progress()); });
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->phase(), Phase::Success);
  // One element of value 1.0: with no size to divide by, the only honest report is the end.
  EXPECT_EQ(seen, std::vector<double>{1.0});
}

TEST_F(StarterDeckServiceTest, ASlowDownloadStopsAtTheDeadlineAndNamesIt) {
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  // 100 pieces of 64 bytes are 6,400 bytes, far below the size limit, so size cannot end this
  // download. With 100 ms for each piece it would run for about 10 seconds, well past the deadline
  // of 2.
  ScriptedReply slow = ScriptedReply::stream(std::vector<std::string>(100, std::string(64, 'x')), "application/zip");
  slow.pause = std::chrono::milliseconds(100);
  server.enqueue(slow);
  auto s = service(/*deadline_seconds=*/2);
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->failure_code(), "timeout");
  // The text names the limit that was set for this service and not the usual 60 seconds.
  EXPECT_EQ(s->failure_text(), "Deck install took longer than 2 seconds. Please try again.");
  EXPECT_EQ(importer->calls(), 0u);
  EXPECT_TRUE(downloads_empty());
}

TEST_F(StarterDeckServiceTest, WithoutADatabaseTheCheckedFileIsNotImported) {
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  server.enqueue(ScriptedReply::text(200, fixture_package()));
  auto s = service(60, /*with_database=*/false);
  std::vector<Phase> phases;
  // Importing is a passing phase that is over when the wait returns, so the phases are collected
  // as they change.
  QObject::connect(s.get(), &StarterDeckService::phaseChanged, [&] { phases.push_back(s->phase()); });
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->failure_code(), "db_not_initialized");
  // The missing database is noticed only in the import step, after the download and its checks;
  // that is why both answers are queued.
  EXPECT_NE(std::find(phases.begin(), phases.end(), Phase::Importing), phases.end());
  EXPECT_TRUE(downloads_empty());
}

TEST_F(StarterDeckServiceTest, AFreeTextSubjectIsRefusedWithoutARequest) {
  auto s = service();
  s->install("Organic chemistry");
  // No wait is needed, since the refusal happens within the call. The phase stays Idle and not
  // Failure, although a failure code is set.
  EXPECT_EQ(s->phase(), Phase::Idle);
  EXPECT_EQ(s->progress(), 0.0);
  EXPECT_EQ(s->failure_code(), "no_curated_deck_for_other");
  EXPECT_EQ(server.request_count(), 0u);
}

// A subject in the learner's own words has no curated deck: it starts with
// an empty deck named after it, and nothing is fetched.
TEST_F(StarterDeckServiceTest, AFreeTextSubjectStartsAnEmptyDeckOfItsName) {
  auto s = service();
  // The checks inside the callback would pass silently if it never ran; the counter shows that it
  // ran once.
  int installed = 0;
  QObject::connect(s.get(), &StarterDeckService::installed, [&](const QString& subject, int cards) {
    ++installed;
    EXPECT_EQ(subject, "  Organic chemistry ");
    EXPECT_EQ(cards, 0);
  });
  s->installEmptyDeck("  Organic chemistry ");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->phase(), Phase::Success);
  EXPECT_EQ(installed, 1);
  // The deck's name is trimmed, while the signal above gives back the subject exactly as it was
  // passed in.
  EXPECT_EQ(importer->empty_decks, std::vector<std::string>{"Organic chemistry"});
  EXPECT_EQ(importer->calls(), 0u);
  EXPECT_EQ(server.request_count(), 0u);

  // Blank text names no deck: refused at once.
  s->installEmptyDeck(" \n ");
  // The earlier Success is replaced by Idle within the call, and the list of empty decks still
  // holds just the first one.
  EXPECT_EQ(s->phase(), Phase::Idle);
  EXPECT_EQ(s->failure_code(), "no_curated_deck_for_other");
  EXPECT_EQ(importer->empty_decks.size(), 1u);

  // An empty deck needs the database as much as a package does, though nothing is downloaded for
  // it.
  auto without_database = service(60, false);
  without_database->installEmptyDeck("Organic chemistry");
  ASSERT_TRUE(wait_for_end(*without_database));
  EXPECT_EQ(without_database->failure_code(), "db_not_initialized");
}

TEST_F(StarterDeckServiceTest, WithoutABackendNothingIsFetched) {
  // With neither a backend nor a catalogue folder there is no source for decks. The install fails
  // within the call, so the phase is read without a wait.
  StarterDeckService s(StarterDeckService::Parts{});
  EXPECT_FALSE(s.available());
  s.install("spanish");
  EXPECT_EQ(s.phase(), Phase::Failure);
  EXPECT_EQ(server.request_count(), 0u);
}

// Without a backend, the catalogue the application carries.
struct CatalogueInstallTest : StarterDeckServiceTest {
  std::unique_ptr<StarterDeckService> offline_service(const QString& catalogue) {
    // No backend URL and no get callback are set, which makes the service turn to the catalogue
    // folder. The limits keep their defaults.
    StarterDeckService::Parts parts;
    auto importer = this->importer;
    parts.importers = [importer]() -> std::shared_ptr<const DeckImporter> { return importer; };
    parts.temp_directory = downloads.path();
    parts.catalogue_directory = catalogue;
    return std::make_unique<StarterDeckService>(std::move(parts));
  }
  // A catalogue folder of one package, the fixture deck, under `file_name`.
  QString catalogue_with(const std::string& manifest, const QString& file_name = "spanish.apkg") {
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before a service reads them.
    std::ofstream(catalogue.filePath("manifest.json").toStdString()) << manifest;
    std::ofstream(catalogue.filePath(file_name).toStdString(), std::ios::binary) << fixture_package();
    return catalogue.path();
  }
  QTemporaryDir catalogue;
};

TEST_F(CatalogueInstallTest, WithoutABackendTheCarriedDeckIsCheckedAndImported) {
  QFile carried(":/travik/starter_decks/german.apkg");
  ASSERT_TRUE(carried.open(QIODevice::ReadOnly));
  // The expected digest comes from the carried bytes themselves and not from the manifest or a
  // constant, so the test stays valid when the decks are generated again.
  const std::string carried_digest =
      QCryptographicHash::hash(carried.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
  auto s = offline_service(":/travik/starter_decks");
  EXPECT_TRUE(s->available());
  QSignalSpy installed(s.get(), &StarterDeckService::installed);

  s->install("german");
  ASSERT_TRUE(wait_for_end(*s));

  EXPECT_EQ(s->phase(), Phase::Success) << s->failure_text().toStdString();
  EXPECT_EQ(s->progress(), 1.0);
  ASSERT_EQ(importer->calls(), 1u);
  EXPECT_EQ(importer->digests[0], carried_digest);  // the carried bytes reached the import
  EXPECT_EQ(installed.size(), 1);
  EXPECT_EQ(server.request_count(), 0u);
  // The carried deck also has to leave nothing behind in the download folder.
  EXPECT_TRUE(downloads_empty());
}

TEST_F(CatalogueInstallTest, ACarriedDeckThatFailsItsChecksIsNotImported) {
  const std::string entry_end = R"(","size_bytes":7645,"version":1,"card_count":40,"display_name":"Spanish"}}})";
  // Unlike manifest_with, this puts the digest before the size, so that everything after it can be
  // one fixed ending.
  const auto manifest = [&](const std::string& url, const std::string& digest) {
    return R"({"schema_version":1,"decks":{"spanish":{"url":")" + url + R"(","sha256":")" + digest + entry_end;
  };
  // In "file absent" the package is there under another name, so the deck has to be looked up by
  // its name in the folder. In "name leaves the folder" spanish.apkg does exist, but the ".."
  // parts make the URL itself unacceptable, which is reported as a bad manifest and not as a
  // missing file.
  const struct {
    const char* name;
    std::string manifest;
    QString file_name;
    std::string code;
  } cases[] = {
      {"digest differs", manifest("qrc:/travik/starter_decks/spanish.apkg", std::string(64, '0')), "spanish.apkg",
       "sha256_mismatch"},
      {"file absent", manifest("qrc:/travik/starter_decks/spanish.apkg", kFixtureDigest), "other.apkg",
       "deck_file_missing"},
      {"name leaves the folder", manifest("qrc:/travik/starter_decks/../../spanish.apkg/..", kFixtureDigest),
       "spanish.apkg", "manifest_decode_failed"},
      {"subject absent", R"({"schema_version":1,"decks":{}})", "spanish.apkg", "subject_not_in_manifest"},
      {"manifest unreadable", "{", "spanish.apkg", "manifest_decode_failed"},
  };
  for (const auto& c : cases) {
    // Removes the folder with its contents and makes it anew. Otherwise the spanish.apkg of the
    // first case would still be there when "file absent" expects none.
    QDir(catalogue.path()).removeRecursively();
    QDir().mkpath(catalogue.path());
    auto s = offline_service(catalogue_with(c.manifest, c.file_name));
    s->install("spanish");
    ASSERT_TRUE(wait_for_end(*s)) << c.name;
    EXPECT_EQ(s->phase(), Phase::Failure) << c.name;
    EXPECT_EQ(s->failure_code().toStdString(), c.code) << c.name;
    EXPECT_TRUE(downloads_empty()) << c.name;
  }
  EXPECT_EQ(importer->calls(), 0u);
}

// The shelf's tiles show what the manifest says of each deck, from the
// backend or from the carried catalogue; nothing when it cannot be read.
TEST_F(StarterDeckServiceTest, TheCatalogueGivesEachDecksCardCount) {
  // Only a manifest is queued, because loading the catalogue fetches no package.
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  auto s = service();
  QSignalSpy changed(s.get(), &StarterDeckService::catalogueChanged);
  s->loadCatalogue();
  ASSERT_TRUE(wait_until([&] { return !changed.isEmpty(); }));
  // The key is the raw subject and 40 is the count written by manifest_with.
  EXPECT_EQ(s->card_counts(), (QVariantMap{{"spanish", 40}}));
  EXPECT_EQ(server.requests().front().target, kManifestPath);

  server.enqueue(ScriptedReply::json(500, "{}"));
  auto failing = service();
  failing->loadCatalogue();
  // A failed load gives no signal to wait for here, so the test waits for the request instead: it
  // is the second one, as the first service made one already. The events processed next give the
  // error answer a chance to arrive before the counts are checked.
  ASSERT_TRUE(wait_until([&] { return server.request_count() == 2u; }));
  app::test::process_events();
  EXPECT_TRUE(failing->card_counts().isEmpty());
}

TEST_F(CatalogueInstallTest, TheCarriedCatalogueGivesEachDecksCardCount) {
  auto s = offline_service(":/travik/starter_decks");
  s->loadCatalogue();
  // Read straight after the call: the carried manifest needs no network, so the counts are there
  // when loadCatalogue returns.
  const QVariantMap counts = s->card_counts();
  // Each subject offered needs a count, or its tile would have nothing to show.
  EXPECT_EQ(counts.size(), s->subjects().size());
  EXPECT_GT(counts.value("german").toInt(), 0);
  EXPECT_NE(counts.value("german").toInt(), 50);  // its own count, not a round figure
}

// A deck the learner has already (installed from the first run, the
// dashboard or the shop) is not added a second time: the install says so.
TEST_F(CatalogueInstallTest, ADeckTheLearnerHasAlreadyIsNotAddedAgain) {
  // The URL is a bare file name here, which is enough for a deck in the catalogue folder.
  auto s = offline_service(catalogue_with(
      R"({"schema_version":1,"decks":{"spanish":{"url":"spanish.apkg","sha256":")" + std::string(kFixtureDigest) +
      R"(","size_bytes":7645,"version":1,"card_count":40,"display_name":"Spanish Starter Deck"}}})"));
  // Matches the display name in the manifest, which is what the check for an existing deck goes
  // by, not the subject "spanish".
  importer->held_decks = {"Spanish Starter Deck"};
  QSignalSpy installed(s.get(), &StarterDeckService::installed);
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->phase(), Phase::Failure);
  EXPECT_EQ(s->failure_text(), "Spanish Starter Deck is installed already.");
  EXPECT_EQ(s->failure_code(), "already_installed");
  EXPECT_EQ(importer->calls(), 0u);
  EXPECT_TRUE(installed.isEmpty());
  EXPECT_TRUE(downloads_empty());

  importer->held_decks = {"Spanish"};  // another deck of a similar name does not count
  // The same service is used again, so this also shows that a refused install does not block the
  // next one.
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->phase(), Phase::Success) << s->failure_text().toStdString();
  EXPECT_EQ(importer->calls(), 1u);
}

TEST_F(StarterDeckServiceTest, ABackendWithoutHttpsIsNotAskedForDecks) {
  StarterDeckService::Parts parts;
  parts.backend_url = "http://decks.example.org";
  int requests = 0;
  // Counts attempts at the callback itself, so a request that was sent and then failed would be
  // noticed as well.
  parts.get = [&](const QNetworkRequest& request) {
    ++requests;
    return network.get(request);
  };
  StarterDeckService s(std::move(parts));
  s.install("spanish");
  // The refusal comes within the call, before the callback is used. Plain http is accepted for a
  // loopback backend only, which is why the other tests can use their local server.
  EXPECT_EQ(s.phase(), Phase::Failure);
  EXPECT_EQ(s.failure_code(), "manifest_fetch_failed");
  EXPECT_EQ(requests, 0);
}

TEST_F(StarterDeckServiceTest, ANewInstallAbandonsTheOneInFlight) {
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  // Left alone, this download would take about 10 seconds, so it is still running when the second
  // install starts.
  ScriptedReply slow = ScriptedReply::stream(std::vector<std::string>(100, std::string(64, 'x')), "application/zip");
  slow.pause = std::chrono::milliseconds(100);
  server.enqueue(slow);
  auto s = service();
  s->install("spanish");
  // Two requests mean that the first install has taken both of its answers, so the two queued next
  // belong to the second install.
  ASSERT_TRUE(wait_until([&] { return server.request_count() == 2; }));
  server.enqueue(ScriptedReply::json(200, manifest_with(deck_url(), kFixtureDigest)));
  server.enqueue(ScriptedReply::text(200, fixture_package()));
  s->install("spanish");
  ASSERT_TRUE(wait_for_end(*s));
  EXPECT_EQ(s->phase(), Phase::Success);
  // One import in all: the abandoned install must not deliver its package, nor may its end be
  // taken for that of the new one.
  EXPECT_EQ(importer->calls(), 1u);
  EXPECT_EQ(importer->digests[0], kFixtureDigest);
  // Waited for and not checked at once, because the abandoned download's file may be removed a
  // little after the new install has ended.
  EXPECT_TRUE(wait_until([&] { return downloads_empty(); }));
}

}  // namespace
}  // namespace travik::features::sharing
