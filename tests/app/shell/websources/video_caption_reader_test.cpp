/*
 * Runs a video caption reader against a local scripted server that plays both the watch page and
 * the caption address. Replies are handed out in the order they were queued, so a test queues the
 * page first and the captions second. The fixture turns the reader's callback into one string, the
 * transcript or the message for the learner, and the tests compare that string. The host matching
 * at the end needs no server.
 */
#include "app/shell/websources/video_caption_reader.h"

#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"

namespace travik::app {
namespace {

using testing::LlmTestServer;
using testing::ScriptedReply;

constexpr char kId[] = "dQw4w9WgXcQ";

// The tracks go in as raw JSON, so callers pass the brackets too. The object sits inside a script
// assignment, so the reader has to find the captions within HTML and cannot parse the body as
// JSON.
ScriptedReply watch_page(const std::string& tracks) {
  ScriptedReply reply =
      ScriptedReply::text(200, "<script>var player = {\"captions\":{\"captionTracks\":" + tracks + "}};</script>");
  reply.content_type = "text/html; charset=utf-8";
  return reply;
}

// Nothing is escaped here: a quote or backslash in either argument would break the JSON.
std::string track(const std::string& url, const std::string& language) {
  return R"({"baseUrl":")" + url + R"(","languageCode":")" + language + R"("})";
}

class VideoCaptionReaderTest : public ::testing::Test {
 protected:
  VideoCaptionReaderTest() { app::test::ensure_qt_application(); }

  // The transcript, or the text the learner would read.
  std::string read(const std::string& link) {
    std::optional<TranscriptOutcome> outcome;
    reader_.transcript(QString::fromStdString(link), [&](TranscriptOutcome o) { outcome = std::move(o); });
    // The wait runs the event loop, which lets the reply arrive on this thread. It is an EXPECT
    // because ASSERT macros return void and this function returns a string.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20'000));
    if (!outcome) return "no answer";
    // Two layers are unwrapped: the optional says whether the callback ran, the value inside it
    // whether the read succeeded.
    return *outcome ? outcome->value().text.toStdString() : youtube_error_text(outcome->error());
  }

  LlmTestServer server_;
  // The first entry sends page requests to the local server, even for links that name youtu.be.
  // The reader is built from the server's address, so the server has to be declared first.
  VideoCaptionReader reader_{{QString::fromStdString(server_.base_url()), "youtube.com", "youtu.be"}};
};

// The en-GB track wins over German, listed before it, and over plain English, listed after it. Its
// address already asks for fmt=srv3, which must be replaced by fmt=json3 and not joined by a
// second fmt.
TEST_F(VideoCaptionReaderTest, ThePreferredTrackIsReadAsJson3) {
  const std::string base = server_.base_url();
  server_.enqueue(watch_page("[" + track(base + "/tt?lang=de", "de") + "," +
                             track(base + "/tt?lang=en-GB&fmt=srv3", "en-GB") + "," +
                             track(base + "/tt?lang=en", "en") + "]"));
  // Segments are joined as they stand, and the event holding only a line break ends up as a single
  // space: "Tides" + " rise", a space, then "and fall.".
  server_.enqueue(ScriptedReply::json(200, R"({"events":[{"segs":[{"utf8":"Tides"},{"utf8":" rise"}]},)"
                                           R"({"segs":[{"utf8":"\n"}]},{"segs":[{"utf8":"and fall."}]}]})"));
  EXPECT_EQ(read(std::string("https://youtu.be/") + kId + "?t=3"), "Tides rise and fall.");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, std::string("/watch?v=") + kId);
  EXPECT_EQ(requests[1].target, "/tt?lang=en-GB&fmt=json3");
  // Both as the site's pages are asked for by a browser; the page in English.
  const std::string browser =
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 "
      "Safari/537.36";
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("User-Agent").value_or(""), browser) << request.target;
    EXPECT_FALSE(request.header("Accept").has_value()) << request.target;
  }
  EXPECT_EQ(requests[0].header("Accept-Language").value_or(""), "en-US,en;q=0.9");
}

// Each case stops at a different step. The first two fail on the link, so they queue no reply. A
// 503 gives the captions message, while a 200 with an empty or undecodable body gives the page
// message. A track with a file: address counts as no track at all.
TEST_F(VideoCaptionReaderTest, FailuresSayWhichStepFailed) {
  struct Case {
    std::optional<ScriptedReply> page;
    std::optional<ScriptedReply> captions;
    std::string link;
    const char* text;
  } cases[] = {
      {std::nullopt, std::nullopt, "   ", "That doesn't look like a valid YouTube URL."},
      {std::nullopt, std::nullopt, "https://youtube.com/embed/x", "Couldn't extract video ID from that URL."},
      {ScriptedReply::text(503, "busy"), std::nullopt, "",
       "Couldn't fetch captions \u2014 try a video with subtitles enabled."},
      {ScriptedReply::text(200, ""), std::nullopt, "", "Couldn't fetch the YouTube page \u2014 check your connection."},
      {ScriptedReply::text(200, "\xff\xfe not text"), std::nullopt, "",
       "Couldn't fetch the YouTube page \u2014 check your connection."},
      {watch_page("[]"), std::nullopt, "", "No captions available for this video."},
      {watch_page("[" + track("file:///etc/passwd", "en") + "]"), std::nullopt, "",
       "No captions available for this video."},
      {watch_page("[" + track(server_.base_url() + "/tt", "en") + "]"), ScriptedReply::json(200, R"({"events":[]})"),
       "", "Couldn't fetch captions \u2014 try a video with subtitles enabled."},
      {watch_page("[" + track(server_.base_url() + "/tt", "en") + "]"),
       ScriptedReply::text(200, std::string(6 * 1024 * 1024, '{')), "",
       "Couldn't fetch captions \u2014 try a video with subtitles enabled."},
  };
  // All cases share one server, so each queues just the replies its read consumes; one left over
  // would answer the next case.
  for (auto& c : cases) {
    if (c.page) server_.enqueue(std::move(*c.page));
    if (c.captions) server_.enqueue(std::move(*c.captions));
    // An empty link stands for an ordinary watch link, which is why the blank-input case is
    // written as three spaces.
    const std::string link = c.link.empty() ? std::string("https://www.youtube.com/watch?v=") + kId : c.link;
    EXPECT_EQ(read(link), c.text) << link;
  }
}

// Matching ignores letter case, needs no scheme and finds the host name anywhere in the text. The
// word "video" in a path is not enough.
TEST(VideoHosts, AnyTextNamingAVideoHostIsAVideoLink) {
  const VideoHosts hosts{"https://www.youtube.com", "youtube.com", "youtu.be"};
  EXPECT_TRUE(hosts.is_video_link("https://www.YouTube.com/watch?v=x"));
  EXPECT_TRUE(hosts.is_video_link("youtu.be/x"));
  EXPECT_TRUE(hosts.is_video_link("my notes on youtube.com talks"));
  EXPECT_FALSE(hosts.is_video_link("https://example.com/video"));
}

}  // namespace
}  // namespace travik::app
