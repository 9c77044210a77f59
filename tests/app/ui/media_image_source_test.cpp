/*
 * Checks how an image reference becomes bytes: the written source is first sorted into a media
 * name, a data URL or an https URL, and bytes then come from a file, a decoded data URL or a
 * download, each under a byte limit. Too much data gives a failure, not a shortened result. The
 * download tests talk to a small server in the same thread, so client and server make progress
 * only while the signal spy's wait runs the event loop.
 */
#include "app/ui/media/media_image_source.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "app/ui/media/bounded_download.h"
#include "app/ui/media/bounded_read.h"

namespace travik::ui {
namespace {

using SourceKind = MediaImageSource::Kind;

TEST(MediaImageSource, ResolvesOnlyMediaNamesDataAndHttps) {
  struct Case {
    const char* src;
    SourceKind kind;
    const char* name;
  };
  const Case cases[] = {
      {"travik-media:///x.png", SourceKind::MediaFile, "x.png"},
      {"/media/x.png", SourceKind::MediaFile, "x.png"},
      {"x.png", SourceKind::MediaFile, "x.png"},
      {"/media/a/b.png", SourceKind::None, ""},
      {"/media/../secret.png", SourceKind::None, ""},
      {"travik-media:///.hidden", SourceKind::None, ""},
      {".x", SourceKind::None, ""},
      {"", SourceKind::None, ""},
      {"a\\b.png", SourceKind::None, ""},
      {"data:image/png;base64,iVBORw0KGgo=", SourceKind::Data, ""},
      {"https://upload.example.org/cat.png", SourceKind::Https, ""},
      {"HTTPS://upload.example.org/cat.png", SourceKind::Https, ""},
      {"http://upload.example.org/cat.png", SourceKind::None, ""},
      {"file:///etc/passwd", SourceKind::None, ""},
      {"file:///dev/zero", SourceKind::None, ""},
      {"images/cat.png", SourceKind::None, ""},
      {"note:1.png", SourceKind::MediaFile, "note:1.png"},  // a flat name, whatever it holds
      {"https://", SourceKind::None, ""},
  };
  for (const auto& c : cases) {
    const auto source = resolve_media_image_source(QString::fromUtf8(c.src));
    EXPECT_EQ(source.kind, c.kind) << c.src;
    EXPECT_EQ(source.media_name, QString::fromUtf8(c.name)) << c.src;
  }
}

// The NUL is joined in as a QChar because fromUtf8 on a C string stops at the first NUL; a row in
// the table above would silently test "/media/x" instead.
TEST(MediaImageSource, ANulInANameNamesNothing) {
  const QString src = QStringLiteral("/media/x") + QChar(u'\0') + QStringLiteral(".png");
  EXPECT_EQ(resolve_media_image_source(src).kind, SourceKind::None);
}

TEST(MediaImageSource, PlaceholderShowsTheSourceAsWritten) {
  EXPECT_EQ(media_image_placeholder("/media/a/b.png"), "[image: /media/a/b.png]");
  EXPECT_EQ(media_image_placeholder(""), "[image: ]");
}

TEST(BoundedRead, ReadsOnlyRegularFilesWithinTheBound) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString small = dir.filePath("small.bin");
  const QString big = dir.filePath("big.bin");
  // The sizes lie on both sides of the limit of 10: ten bytes are still read whole, eleven give no
  // value at all rather than the first ten.
  for (const auto& [path, size] : {std::pair{small, 10}, std::pair{big, 11}}) {
    // Leaving scope closes the file at the end of each round, so its bytes are on disk before the
    // reads below.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
  }
  EXPECT_EQ(read_file_bounded(small, 10), QByteArray(10, 'x'));
  EXPECT_FALSE(read_file_bounded(big, 10).has_value());
  EXPECT_FALSE(read_file_bounded(dir.path(), 10).has_value());
  EXPECT_FALSE(read_file_bounded(dir.filePath("missing.png"), 10).has_value());
  // A device that never ends is not a regular file.
  EXPECT_FALSE(read_file_bounded("/dev/zero", 10).has_value());
  // A link to such a device is refused the same way.
  ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.png")));
  EXPECT_FALSE(read_file_bounded(dir.filePath("zero.png"), 10).has_value());
}

TEST(BoundedRead, DecodesDataUrlsWithinTheBound) {
  struct Case {
    const char* url;
    std::optional<QByteArray> bytes;
  };
  const Case cases[] = {
      {"data:image/png;base64,aGVsbG8=", QByteArray("hello")},
      {"data:text/plain,a%20b", QByteArray("a b")},
      {"data:image/png;base64,aGVsbG8gd29ybGQ=", std::nullopt},  // 11 bytes, over 10
      {"data:image/png;base64,@@@", std::nullopt},
      {"data:image/png;base64", std::nullopt},
      {"https://example.org/x.png", std::nullopt},
  };
  // The limit counts decoded bytes, not the length of the URL: the first row's URL has 30
  // characters but holds the 5 bytes of "hello", so it passes a limit of 10.
  for (const auto& c : cases) EXPECT_EQ(decode_data_url(QString::fromUtf8(c.url), 10), c.bytes) << c.url;
}

// A one-shot HTTP server on 127.0.0.1 that answers every request with
// `response`; the download's bound does not depend on the scheme.
class OneReplyServer {
 public:
  explicit OneReplyServer(QByteArray response) : response_(std::move(response)) {
    // Without a port argument the system picks a free one, which url() reads back; parallel runs
    // therefore do not collide.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (auto* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          if (!socket->readAll().contains("\r\n\r\n")) return;
          socket->write(response_);
          // The connection stays open after the reply. A body's end must therefore follow from its
          // Content-Length, or the client must stop by itself; a short reply without a length
          // would leave the client waiting.
          socket->flush();
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x.png").arg(server_.serverPort())); }

 private:
  QByteArray response_;
  QTcpServer server_;
};

class BoundedDownloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps references to argc and argv for its whole life, so they must be
    // static.
    static int argc = 1;
    static char name[] = "media_image_source_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  // ok and bytes of one download of `response` bounded to 10 bytes.
  std::pair<bool, QByteArray> fetch(const QByteArray& response, int timeout_ms = 5000) {
    // Declared first and so destroyed last: the server outlives the download that talks to it.
    OneReplyServer server(response);
    QNetworkAccessManager network;
    BoundedDownload download(network, server.url(), 10, timeout_ms);
    QSignalSpy finished(&download, &BoundedDownload::finished);
    // Longer than the default timeout of 5000 ms, so a stalled download ends by its own timeout
    // and not by this wait.
    EXPECT_TRUE(finished.wait(10000));
    // A failed EXPECT does not leave the function, so the empty spy must be caught before first()
    // is called.
    if (finished.isEmpty()) return {false, {}};
    return {finished.first().at(0).toBool(), finished.first().at(1).toByteArray()};
  }
};

TEST_F(BoundedDownloadTest, DeliversABodyWithinTheBound) {
  const auto [ok, bytes] = fetch("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes, "hello");
}

TEST_F(BoundedDownloadTest, GivesUpPastTheBound) {
  // Announced too long, and too long without an announcement.
  EXPECT_FALSE(fetch("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\nhello").first);
  EXPECT_FALSE(fetch("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(64, 'x')).first);
}

TEST_F(BoundedDownloadTest, GivesUpOnAServerThatNeverFinishes) {
  // Eight bytes are announced and three sent, both under the limit of 10, so it is the 300 ms
  // timeout that ends this download. The three bytes that did arrive are not handed on.
  const auto [ok, bytes] = fetch("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nhel", 300);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(BoundedDownloadTest, AnErrorStatusIsAFailure) {
  // The body is complete and within the limit, which leaves the status as the reason to fail.
  EXPECT_FALSE(fetch("HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno").first);
}

}  // namespace
}  // namespace travik::ui
