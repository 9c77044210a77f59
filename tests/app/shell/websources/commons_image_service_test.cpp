/*
 * Runs the picture search and download against two local HTTP servers, one acting as the search
 * API and one as the only allowed media origin. A test queues a scripted reply first, then calls
 * the search or download helper, which runs the event loop until the callback has delivered an
 * outcome. Afterwards it looks at the outcome, at the requests the servers recorded and at the
 * files under a temporary folder. That last look shows whether a refused download left anything on
 * disk.
 */
#include "app/shell/websources/commons_image_service.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/shell/frame/work_pools.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"

namespace travik::app {
namespace {

using K = CommonsImageErrorKind;
using testing::LlmTestServer;
using testing::ScriptedReply;

std::string png_of_size(std::size_t size) {
  // The explicit length 12 is needed because the literal holds zero bytes, at which the plain
  // constructor would stop.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
  // Resizing pads with filler or cuts: size 11 drops the last byte of the 12-byte start.
  bytes.resize(size, 'p');
  return bytes;
}

// The default type claims a PNG whatever the bytes are, so the tests show that the content decides
// and not the header.
ScriptedReply picture(std::string bytes, std::string type = "image/png") {
  ScriptedReply reply = ScriptedReply::text(200, std::move(bytes));
  reply.content_type = std::move(type);
  return reply;
}

class CommonsImageServiceTest : public ::testing::Test {
 protected:
  CommonsImageServiceTest() { app::test::ensure_qt_application(); }

  // A search answer of one page per thumbnail address, ranked in order.
  std::string answer(const std::vector<std::string>& thumbs) const {
    nlohmann::json pages = nlohmann::json::array();
    int index = 0;
    for (const auto& thumb : thumbs) {
      ++index;
      // The extra pair of braces makes imageinfo an array with one object. The cc0 licence and the
      // 640 by 480 size let the page pass the filters, so the thumbnail address alone decides
      // whether it is kept.
      pages.push_back({{"index", index},
                       {"title", "File:Fox_" + std::to_string(index) + ".png"},
                       {"imageinfo",
                        {{{"mime", "image/png"},
                          {"thumburl", thumb},
                          {"descriptionurl", "https://commons.example.org/wiki/File:Fox.png"},
                          {"width", 640},
                          {"height", 480},
                          {"extmetadata", {{"License", {{"value", "cc0"}}}}}}}}});
    }
    return nlohmann::json{{"query", {{"pages", pages}}}}.dump();
  }
  std::string media(const std::string& path) const { return media_.base_url() + path; }

  CommonsSearchOutcome search(const std::string& query, int limit) {
    std::optional<CommonsSearchOutcome> outcome;
    // The callback arrives through the event loop, so the helper waits up to 20 seconds for it. On
    // a timeout the expectation fails and a Network error is returned in place of a missing
    // outcome.
    service_.search(QString::fromStdString(query), limit, [&](CommonsSearchOutcome o) { outcome = std::move(o); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20'000));
    return outcome.value_or(std::unexpected(CommonsImageError{K::Network, "no answer", 0}));
  }
  CommonsDownloadOutcome download(const std::string& address) {
    CommonsImageCandidate candidate;
    // Both addresses are the same, so the test does not depend on which of them the service
    // fetches.
    candidate.full_url = candidate.thumb_url = address;
    std::optional<CommonsDownloadOutcome> outcome;
    service_.download(candidate, folder(), [&](CommonsDownloadOutcome o) { outcome = std::move(o); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20'000));
    return outcome.value_or(std::unexpected(CommonsImageError{K::Network, "no answer", 0}));
  }
  // The fixture does not create this folder; a successful download has to.
  QString folder() const { return root_.filePath("media"); }
  // Every file under the temporary root, so nothing lands beside the folder.
  QStringList files() const {
    // An empty media folder adds nothing to the list, so the list can be empty although the folder
    // exists. Hidden entries inside a folder are included, which would reveal a partial file whose
    // name starts with a dot.
    QStringList out;
    for (const auto& entry : QDir(root_.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (entry.isDir()) {
        for (const auto& inner :
             QDir(entry.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
          out << entry.fileName() + "/" + inner;
        }
      } else {
        out << entry.fileName();
      }
    }
    return out;
  }

  LlmTestServer api_;
  LlmTestServer media_;
  QTemporaryDir root_;
  travik::app::WaitingPool pool_;
  // Declared last because it uses the addresses of both servers and the pool. Members are
  // destroyed in reverse order, so the service goes before the pool it points to.
  CommonsImageService service_{
      {QString::fromStdString(api_.base_url() + "/w/api.php"), QString::fromStdString(media_.base_url())}, &pool_};
};

TEST_F(CommonsImageServiceTest, SearchAsksForTheFreeRenditionsAndReadsTheAnswer) {
  struct Case {
    int limit;
    // Twice the limit is requested, but at least 8: a limit of 3 would give 6 and is raised to 8,
    // while 12 gives 24.
    const char* asked;
  } cases[] = {{3, "gsrlimit=8"}, {12, "gsrlimit=24"}};
  for (const auto& c : cases) {
    // The first address carries a query part that must be gone from full_url below.
    api_.enqueue(ScriptedReply::json(200, answer({media("/a.png?width=960"), media("/b.png")})));
    const auto found = search("  red fox\n", c.limit);
    ASSERT_TRUE(found.has_value()) << commons_error_text(found.error());
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ(found->front().full_url, media("/a.png"));
    const auto request = api_.last_request();
    EXPECT_TRUE(request.target.starts_with("/w/api.php?action=query&generator=search&gsrsearch=red%20fox%20filetype"))
        << request.target;
    EXPECT_NE(request.target.find(c.asked), std::string::npos) << request.target;
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_TRUE(request.header("User-Agent").value_or("").starts_with("Travik/"));
  }
}

TEST_F(CommonsImageServiceTest, ABlankQueryAsksNothing) {
  // No reply is queued here. A blank query succeeds with an empty list, unlike a real search
  // without hits, which is an error.
  const auto found = search(" \n\t", 12);
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->empty());
  EXPECT_EQ(api_.request_count(), 0u);
}

TEST_F(CommonsImageServiceTest, PicturesFromElsewhereAreNeverOffered) {
  // Three ways to be refused: a local file, a foreign host, and the media server's own address
  // with its first four letters, http, turned into ftp. With no page left, the search ends in the
  // no-results error.
  api_.enqueue(ScriptedReply::json(
      200, answer({"file:///etc/passwd", "https://evil.example/x.png", media("/ok.png").replace(0, 4, "ftp")})));
  const auto found = search("fox", 3);
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(commons_error_text(found.error()),
            "No freely licensed images found for \u201Cfox\u201D. Try a shorter, more specific search.");
  // A candidate made up elsewhere is not fetched either.
  for (const std::string address : {std::string("file:///etc/passwd"), std::string("https://evil.example/x.png")}) {
    const auto saved = download(address);
    ASSERT_FALSE(saved.has_value()) << address;
    EXPECT_EQ(saved.error().kind, K::Network) << address;
  }
  // The refusal comes before any request; a Network error alone would not show that.
  EXPECT_EQ(media_.request_count(), 0u);
  EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();
}

TEST_F(CommonsImageServiceTest, RefusalsSayWhy) {
  api_.enqueue(ScriptedReply::json(503, "{}"));
  const auto refused = search("fox", 3);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(commons_error_text(refused.error()),
            "Wikimedia Commons refused the request (HTTP 503). Try again in a moment.");
  // The API answers where it is asked: a redirect is a refusal.
  ScriptedReply moved = ScriptedReply::text(302, "");
  moved.headers = {{"Location", "https://elsewhere.example/w/api.php"}};
  api_.enqueue(moved);
  // Following the redirect would contact another host, so the 302 is reported as an Http error
  // like any other refusal.
  EXPECT_EQ(search("fox", 3).error().kind, K::Http);
}

TEST_F(CommonsImageServiceTest, APictureIsSavedUnderANewNameInTheMediaFolder) {
  const std::string bytes = png_of_size(4096);
  media_.enqueue(picture(bytes));
  const auto saved = download(media("/thumb/fox.png"));
  ASSERT_TRUE(saved.has_value()) << commons_error_text(saved.error());
  // The name has the form of a UUID plus the extension, so nothing of fox.png in the address
  // reaches the disk.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png$")
                  .match(QString::fromStdString(saved->filename))
                  .hasMatch())
      << saved->filename;
  // Comparing the whole list also proves that no temporary file stays next to the picture.
  EXPECT_EQ(files(), QStringList{"media/" + QString::fromStdString(saved->filename)});
  QFile file(QDir(folder()).filePath(QString::fromStdString(saved->filename)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), bytes);
  EXPECT_EQ(media_.last_request().header("Accept"), "image/*");
}

TEST_F(CommonsImageServiceTest, HostileDownloadsLeaveNothingBehind) {
  // The limit is inclusive: 8 * 1,048,576 = 8,388,608 bytes are saved and one more is TooLarge.
  // The wave file begins with RIFF just as WebP does, so it shows that the first four bytes are
  // not enough.
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<K> failure;
  } cases[] = {
      {"8 MiB exactly", png_of_size(8'388'608), std::nullopt},
      {"one byte more", png_of_size(8'388'609), K::TooLarge},
      {"9 MiB", png_of_size(9 * 1024 * 1024), K::TooLarge},
      {"11 bytes", png_of_size(11), K::NotAnImage},
      {"a wave", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), K::NotAnImage},
      {"markup", "<html><script>alert(1)</script></html>", K::NotAnImage},
  };
  for (const auto& c : cases) {
    // The first case leaves a saved picture; without this removal the next case would find it and
    // fail.
    QDir(folder()).removeRecursively();
    media_.enqueue(picture(c.bytes));
    const auto saved = download(media("/x"));
    if (!c.failure) {
      EXPECT_TRUE(saved.has_value()) << c.name;
      EXPECT_EQ(files().size(), 1) << c.name;
      continue;
    }
    ASSERT_FALSE(saved.has_value()) << c.name;
    EXPECT_EQ(saved.error().kind, *c.failure) << c.name;
    EXPECT_TRUE(files().isEmpty()) << c.name << ": " << files().join(", ").toStdString();
  }
  media_.enqueue(ScriptedReply::text(404, "gone"));
  EXPECT_EQ(commons_error_text(download(media("/gone")).error()),
            "Wikimedia Commons refused the request (HTTP 404). Try again in a moment.");
}

}  // namespace
}  // namespace travik::app
