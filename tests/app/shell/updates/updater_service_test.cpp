/*
 * Tests that an update feed is believed only when its signature matches the configured key, and
 * what the updater does with the result. KeyPair makes real Ed25519 keys and signs feeds with
 * them, so both genuine and forged envelopes go through the real verification. The updater fixture
 * replaces the download with feed_answer and the browser with the opened list. Because the fake
 * download answers at once, a check has finished when checkForUpdates returns.
 */
#include "app/shell/updates/updater_service.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "app/shell/updates/signed_feed.h"

namespace travik::app {
namespace {

struct KeyPair {
  QByteArray public_key = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray secret_key = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
  KeyPair() {
    // libsodium must be initialised before keys are made. It returns 1 when that was done already,
    // as for a second KeyPair, so only a negative value is a failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(public_key.data()),
                        reinterpret_cast<unsigned char*>(secret_key.data()));
  }
  QString public_base64() const { return QString::fromLatin1(public_key.toBase64()); }
  // The signature covers the exact bytes of feed, which then travel as a string inside the outer
  // JSON. The feed must be valid UTF-8, or the bytes read back would differ from those that were
  // signed.
  QByteArray signed_feed(const QByteArray& feed) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The signature has the fixed length crypto_sign_BYTES, so the length output is not needed and
    // is passed as nullptr.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(feed.constData()), feed.size(),
                         reinterpret_cast<const unsigned char*>(secret_key.constData()));
    return QJsonDocument(
               QJsonObject{{"feed", QString::fromUtf8(feed)}, {"signature", QString::fromLatin1(signature.toBase64())}})
        .toJson();
  }
};

const QByteArray kFeed = R"({"build":"5","short_version":"1.4","notes":"Faster"})";

TEST(SignedFeedTest, AcceptsOnlyTheReleaseKeysSignature) {
  KeyPair release;
  KeyPair other;
  auto read = read_signed_feed(release.signed_feed(kFeed), release.public_base64());
  ASSERT_TRUE(read.has_value()) << read.error().toStdString();
  EXPECT_EQ(read->build, 5);
  EXPECT_EQ(read->short_version, "1.4");

  EXPECT_FALSE(read_signed_feed(other.signed_feed(kFeed), release.public_base64()).has_value());
  // Inside the envelope the quotes of the feed are escaped, hence the backslashes in the pattern.
  // The swap turns build 5 into 6 and leaves the signature and the outer JSON intact. Ed25519
  // signatures are deterministic, so the inequality below proves that the pattern matched and not
  // merely that two signatures differ.
  QByteArray tampered = release.signed_feed(kFeed).replace("\\\"5\\\"", "\\\"6\\\"");
  ASSERT_NE(tampered, release.signed_feed(kFeed));
  EXPECT_EQ(read_signed_feed(tampered, release.public_base64()).error(), "the update feed signature is not valid");
  EXPECT_FALSE(read_signed_feed("{}", release.public_base64()).has_value());
  // Eight Base64 characters hold at most six bytes, too few for a public key, so the key is
  // refused even though the feed is properly signed.
  EXPECT_FALSE(read_signed_feed(release.signed_feed(kFeed), "c2hvcnQ=").has_value());
}

struct UpdaterFixture : ::testing::Test {
  KeyPair release;
  // Read anew at each check, so a test can change it between checks of one service. With nullopt
  // the check ends as if the server could not be reached.
  std::optional<QByteArray> feed_answer;
  std::vector<QUrl> opened;

  BackendConfig config() const {
    BackendConfig config;
    config.update_feed_url = "https://example.org/feed.json";
    config.update_public_key = release.public_base64();
    config.download_page_url = "https://example.org/download";
    return config;
  }
  // The default build 4 is one below the build 5 in kFeed, so a check with default settings finds
  // an update.
  std::unique_ptr<UpdaterService> make(BackendConfig config, QString build = "4") {
    return std::make_unique<UpdaterService>(
        std::move(config), std::move(build),
        [this](const QUrl&, UpdaterService::Answer answer) { answer(feed_answer); },
        [this](const QUrl& url) { opened.push_back(url); });
  }
};

TEST_F(UpdaterFixture, OpensTheDownloadPageOnlyForAVerifiedNewerBuild) {
  auto updater = make(config());
  EXPECT_TRUE(updater->start_error().isEmpty());

  feed_answer = release.signed_feed(kFeed);
  updater->checkForUpdates();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://example.org/download"));

  // Build 99 would be newer, so the wrong signature alone keeps the page closed. The opened list
  // keeps growing through the test; a count still at 1 means that neither this check nor the
  // unreachable one added a page.
  KeyPair forger;
  feed_answer = forger.signed_feed(R"({"build":"99","short_version":"9.9"})");
  updater->checkForUpdates();
  feed_answer = std::nullopt;
  updater->checkForUpdates();
  EXPECT_EQ(opened.size(), 1u);

  auto current = make(config(), "5");
  feed_answer = release.signed_feed(kFeed);
  current->checkForUpdates();
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(UpdaterFixture, WithoutUsableFeedSettingsOpensTheDownloadPage) {
  // A key that cannot be used is a settings problem found at the start, and the check then falls
  // back to the download page. A feed that fails verification opens nothing.
  BackendConfig bad_key = config();
  bad_key.update_public_key = "not a key";
  auto updater = make(bad_key);
  EXPECT_EQ(updater->start_error(), "the update public key is not a valid Ed25519 key");
  updater->checkForUpdates();
  EXPECT_EQ(opened.size(), 1u);
}

// A check the user starts always says how it ended: the stand-in has no
// dialogs, so a silent check would look like a button that does nothing.
TEST_F(UpdaterFixture, EveryCheckEndsWithOneMessage) {
  // The forger signs the same feed text as the release key, so the signer is the only difference
  // between the two rows.
  KeyPair forger;
  BackendConfig no_feed = config();
  no_feed.update_feed_url.clear();
  BackendConfig nothing = no_feed;
  nothing.download_page_url.clear();
  BackendConfig no_page = config();
  no_page.download_page_url.clear();
  struct Case {
    const char* name;
    BackendConfig config;
    QString build;
    std::optional<QByteArray> answer;
    QString message;
    QString kind;
    size_t pages_opened;
  };
  // The two rows without a feed and the unreachable row share the nullopt answer but expect
  // different messages: a missing feed address is told apart from a failed download.
  const std::vector<Case> cases{
      {"newer build", config(), "4", release.signed_feed(kFeed),
       "Travik 1.4 is available: the download page is open in your browser.", "info", 1},
      {"same build", config(), "5", release.signed_feed(kFeed), "Travik is up to date.", "info", 0},
      {"newer build, no page", no_page, "4", release.signed_feed(kFeed),
       "Travik 1.4 is available, but no download page is configured.", "warning", 0},
      {"unreachable", config(), "4", std::nullopt,
       "Couldn't reach the update server. Check your connection and try again.", "warning", 0},
      {"forged feed", config(), "4", forger.signed_feed(kFeed),
       "The update information could not be verified, so nothing was opened.", "warning", 0},
      {"no feed", no_feed, "4", std::nullopt,
       "This copy of Travik can't check for updates itself: the download page is open in your browser.", "info", 1},
      {"no feed, no page", nothing, "4", std::nullopt, "Travik can't check for updates: no update feed is configured.",
       "warning", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture outlives the loop, so pages opened by an earlier case would otherwise be counted
    // here.
    opened.clear();
    feed_answer = c.answer;
    auto updater = make(c.config, c.build);
    std::vector<std::pair<QString, QString>> finished;
    QObject::connect(
        updater.get(), &UpdaterService::checkFinished,
        [&finished](const QString& message, const QString& kind) { finished.emplace_back(message, kind); });
    updater->checkForUpdates();
    // Exactly one signal is required, which catches a silent check as well as one that reports
    // twice.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first, c.message);
    EXPECT_EQ(finished[0].second, c.kind);
    EXPECT_EQ(opened.size(), c.pages_opened);
  }
}

TEST_F(UpdaterFixture, DiagnosticsDescribeTheStart) {
  EXPECT_EQ(make(config())->diagnostics_text("/usr/bin/travik"),
            "started=true\ncanCheckForUpdates=true\ndetail=ok\nbuild=4\nfeed=https://example.org/feed.json\nedKey=" +
                release.public_base64() + "\nbundlePath=/usr/bin/travik");
  // An empty configuration still yields every line, with placeholders for the missing feed and
  // key.
  EXPECT_EQ(make(BackendConfig{})->diagnostics_text("/p"),
            "started=false\ncanCheckForUpdates=false\ndetail=no update feed is configured\nbuild=4\n"
            "feed=<no SUFeedURL>\nedKey=<no SUPublicEDKey>\nbundlePath=/p");
}

}  // namespace
}  // namespace travik::app
