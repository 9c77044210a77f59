/*
 * Runs the network dictionary client against a real HTTP server that lives on a thread of the test
 * itself. A fetch is asynchronous: the helper starts it, then turns the Qt event loop until the
 * callback has stored the body, so a Qt application must exist before the client is used. The last
 * part of the URL picks how the server behaves, and the expectations compare the optional body,
 * where nullopt means there was no answer.
 */
#include "app/features/card_editor/dictionary_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTest>
#include <chrono>
#include <thread>

#include "tests/app/shell/qt_application.h"

namespace travik::features::card_editor {
namespace {

// A dictionary stand-in on 127.0.0.1: /api/v2/entries/en/<word> answers by word.
class LocalDictionary {
 public:
  LocalDictionary() {
    server_.Get(R"(/api/v2/entries/en/(.*))", [](const httplib::Request& request, httplib::Response& response) {
      const std::string word = request.matches[1];
      if (word == "missing") {
        response.status = 404;
        response.set_content(R"({"title":"No Definitions Found"})", "application/json");
      } else if (word == "slow") {
        // Three times the 500 ms the client is given below, so the timeout is met with a wide
        // margin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content("[]", "application/json");
      } else if (word == "huge") {
        // 64 KiB is four times the client's limit of 16 KiB.
        response.set_content(std::string(64 * 1024, 'x'), "application/json");
      } else {
        response.set_content(R"([{"word":")" + word + R"("}])", "application/json");
      }
    });
    // The system picks a free port. Binding comes before the thread starts, so port_ is known by
    // the time url() is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Listening blocks, hence the thread; the constructor returns only once the server is running.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~LocalDictionary() {
    // Stopping makes the listening call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  QUrl url(const QString& word) const {
    return QUrl(QString("http://127.0.0.1:%1/api/v2/entries/en/%2").arg(port_).arg(word));
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct Fetched {
  bool done = false;
  std::optional<QByteArray> body;
};

// The callback writes to a local by reference, so it has to run before this returns; the 10 s wait
// is far longer than the client's own timeout.
Fetched fetch(DictionaryClient& client, const QUrl& url) {
  Fetched fetched;
  client.fetch(url, [&](std::optional<QByteArray> body) {
    fetched.body = std::move(body);
    fetched.done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return fetched.done; }, 10000));
  return fetched;
}

TEST(DictionaryClientTest, AnswersTheBodyWhateverTheStatusWithinTimeAndSize) {
  app::test::ensure_qt_application();
  LocalDictionary dictionary;
  NetworkDictionaryClient client(/*timeout_ms=*/500, /*max_bytes=*/16 * 1024);

  EXPECT_EQ(fetch(client, dictionary.url("heart")).body, QByteArray(R"([{"word":"heart"}])"));
  // A 404 still hands over its body, so the caller can read the service's message.
  EXPECT_EQ(fetch(client, dictionary.url("missing")).body, QByteArray(R"({"title":"No Definitions Found"})"));
  EXPECT_EQ(fetch(client, dictionary.url("slow")).body, std::nullopt) << "timed out";
  EXPECT_EQ(fetch(client, dictionary.url("huge")).body, std::nullopt) << "over the size limit";
}

TEST(DictionaryClientTest, UnreachableServiceIsNoAnswer) {
  app::test::ensure_qt_application();
  NetworkDictionaryClient client(500, 1024);
  EXPECT_EQ(fetch(client, QUrl("http://127.0.0.1:1/api/v2/entries/en/x")).body, std::nullopt);
}

}  // namespace
}  // namespace travik::features::card_editor
