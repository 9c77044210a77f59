// Streamed explanations against a local gateway stand-in: callbacks in
// order and on which thread, cache replay, stream failures, and cancels
// (midway, before the stream starts, and with a token reused).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/facade/active_streams.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using namespace std::chrono_literals;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;
using travik::testing::sse_data;

// Scripted server replies are turned into callbacks, which a recorder keeps in order together with
// the thread each came on. The fixture starts streams through the facade with a cancel token and
// waits for the call to end, so tests that act midway use a second thread and wait for the first
// recorded piece. Afterwards they compare the events, the cache rows and the number of registered
// streams. The last two tests drive the ActiveStreams registry directly, without server or
// database.
std::string chunk(const std::string& text) { return sse_data(R"({"type":"chunk","text":")" + text + R"("})"); }
// Builds the closing record of a gateway stream. Its numbers come back through on_complete, so
// usage(12, 5, 2) is recorded as "complete:12/5/2".
std::string usage(int in, int out, int cents) {
  return sse_data(R"({"type":"usage","finish_reason":"stop","input_tokens":)" + std::to_string(in) +
                  R"(,"output_tokens":)" + std::to_string(out) + R"(,"est_usd_cents":)" + std::to_string(cents) +
                  R"(,"model":"gpt-4o-mini"})");
}

// Records every callback with the thread it came on.
class Recorder : public ExplainStreamCallback {
 public:
  // All three callbacks write to one list with a prefix for their kind, so a single comparison
  // covers both content and order.
  void on_token(const std::string& text) override { add("token:" + text); }
  void on_complete(std::uint32_t in, std::uint32_t out, std::int64_t cents) override {
    add("complete:" + std::to_string(in) + "/" + std::to_string(out) + "/" + std::to_string(cents));
  }
  void on_error(const std::string& message) override { add("error:" + message); }

  // Returns a copy made under the lock, because callbacks may still be adding events from another
  // thread.
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  // Waits until at least n events of any kind are recorded, errors included, and returns false on
  // timeout. The predicate also covers events that came before the wait began.
  bool wait_for(std::size_t n, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= n; });
  }

 private:
  // Both lists grow under the same lock, so entry i of threads_ belongs to entry i of events_.
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

class AiExplainStreamTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'What is ATP?', 'Energy')");
  }
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  // Blocks until the stream has ended. Failures of the model arrive through the recorder, so a
  // successful result here does not mean that an explanation was delivered.
  FfiResult<void> stream(const std::shared_ptr<Recorder>& recorder, const std::string& token) {
    return db_->explain_card_stream("c1", "local", gateway(), recorder, token).await();
  }
  std::size_t running_streams() {
    // If the registry cannot be reached the result is 99, which fails the checks for 0 instead of
    // passing as "none running".
    return db_->with_streams([](ActiveStreams& streams) { return streams.size(); }).value_or(99);
  }
  // The first piece, then nothing until the stall ends.
  static ScriptedReply stalled_after_first_piece(std::chrono::milliseconds stall = 8s) {
    auto reply = ScriptedReply::stream({chunk("Part one. ")});
    reply.ending = ScriptedReply::Ending::Stall;
    // The default of 8 s is longer than the 6 s bound in the cancel tests, so a call that sat out
    // the stall would fail them.
    reply.stall = stall;
    return reply;
  }

  LlmTestServer server_;
};

TEST_F(AiExplainStreamTest, PiecesArriveInOrderOnTheRuntimeAndARepeatIsReplayedFromTheCache) {
  // The empty piece causes no callback, and the second usage record neither completes the stream
  // again nor overwrites the first one's 12, 5 and 2.
  server_.enqueue(ScriptedReply::stream(
      {chunk("ATP "), chunk(""), chunk("stores energy."), usage(12, 5, 2), usage(0, 0, 0)}, "text/event-stream"));
  auto served = std::make_shared<Recorder>();
  ASSERT_TRUE(stream(served, "t1").has_value());
  EXPECT_EQ(served->events(), (std::vector<std::string>{"token:ATP ", "token:stores energy.", "complete:12/5/2"}));
  for (auto id : served->threads()) EXPECT_NE(id, std::this_thread::get_id());
  // The entry is already gone when the call returns, so a finished stream leaves nothing to
  // cancel.
  EXPECT_EQ(running_streams(), 0u);

  auto replayed = std::make_shared<Recorder>();
  ASSERT_TRUE(stream(replayed, "t2").has_value());
  // A replay delivers the whole text as one piece. It repeats the stored token counts but reports
  // a cost of 0, since no model was asked.
  EXPECT_EQ(replayed->events(), (std::vector<std::string>{"token:ATP stores energy.", "complete:12/5/0"}));
  // A replay calls back on the caller's own thread, unlike a served stream, so a callback must
  // cope with both.
  for (auto id : replayed->threads()) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(server_.request_count(), 1u);
}

TEST_F(AiExplainStreamTest, AFailedStreamReportsOnceAndCachesNothing) {
  // The piece after the error is not delivered: the error ends the stream, and no completion
  // follows it.
  server_.enqueue(ScriptedReply::stream(
      {chunk("Half "), sse_data(R"({"type":"error","error":"upstream timeout"})"), chunk("more")}));
  auto recorder = std::make_shared<Recorder>();
  ASSERT_TRUE(stream(recorder, "t1").has_value());
  auto events = recorder->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "token:Half ");
  EXPECT_EQ(events[1].rfind("error:AI provider error: ", 0), 0u) << events[1];
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
}

TEST_F(AiExplainStreamTest, ACancelMidwayEndsTheCallQuietlyAndTheNextRequestAsksAgain) {
  server_.enqueue(stalled_after_first_piece());
  auto recorder = std::make_shared<Recorder>();
  auto started = std::chrono::steady_clock::now();
  // Started before the explain call, which blocks this thread until the stream ends. Waiting for
  // the first event makes sure the cancel hits a running stream.
  std::thread canceller([&] {
    ASSERT_TRUE(recorder->wait_for(1));
    ASSERT_TRUE(db_->cancel_explain_stream("t1").await().has_value());
  });
  auto personalized =
      db_->explain_card_personalized_stream("c1", "local", gateway(), recorder, "t1", testing::kAiTestNow).await();
  canceller.join();
  ASSERT_TRUE(personalized.has_value()) << personalized.error().message();
  // The text is empty even though a piece was already delivered. There are no related cards
  // because the deck holds only c1.
  EXPECT_EQ(*personalized, (FfiExplainResult{"", 0, 0, 0, 0, {}, "Neutral"}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);  // did not wait for the stall
  // Leaves time for a late callback to show up; a cancelled stream must report neither completion
  // nor error.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(recorder->events(), std::vector<std::string>{"token:Part one. "});
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
  EXPECT_EQ(running_streams(), 0u);

  // Cancelling again, or a token never used, changes nothing.
  EXPECT_TRUE(db_->cancel_explain_stream("t1").await().has_value());
  EXPECT_TRUE(db_->cancel_explain_stream("never-used").await().has_value());
}

TEST_F(AiExplainStreamTest, ACancelThatOvertakesTheStartStillCancels) {
  // No stream has this token yet, so the cancel is remembered and applied when the stream tries to
  // start, before a request is sent.
  ASSERT_TRUE(db_->cancel_explain_stream("early").await().has_value());
  auto recorder = std::make_shared<Recorder>();
  ASSERT_TRUE(stream(recorder, "early").has_value());
  EXPECT_TRUE(recorder->events().empty());
  EXPECT_EQ(server_.request_count(), 0u);
  EXPECT_EQ(running_streams(), 0u);
}

TEST_F(AiExplainStreamTest, AFinishedStreamLeavesTheEntryOfALaterStreamWithTheSameToken) {
  // The first stream finishes on its own after the second has taken over
  // its token; the second must stay cancellable.
  auto first_reply = ScriptedReply::stream({chunk("First. "), usage(1, 1, 0)});
  // Keeps the first stream open after its first piece, long enough for the second to start and
  // take over the token.
  first_reply.pause = 600ms;
  server_.enqueue(first_reply);
  server_.enqueue(stalled_after_first_piece());

  auto first = std::make_shared<Recorder>();
  auto second = std::make_shared<Recorder>();
  std::thread first_call([&] { EXPECT_TRUE(stream(first, "shared").has_value()); });
  // The first stream must hold the first queued reply before the second asks, or the two could
  // swap replies.
  ASSERT_TRUE(first->wait_for(1));
  // Changed so that the second request cannot be answered from the cache.
  exec("UPDATE cards SET back_content = 'Energy!' WHERE id = 'c1'");
  std::thread second_call([&] { EXPECT_TRUE(stream(second, "shared").has_value()); });
  // Once a piece has arrived, the second stream is running and owns the token.
  ASSERT_TRUE(second->wait_for(1));
  // The first stream ends here and cleans up after itself, which must not remove the entry now
  // held by the second.
  first_call.join();
  // Losing its token did not abort the first stream; it ran to its normal end.
  EXPECT_EQ(first->events().back(), "complete:1/1/0");

  auto started = std::chrono::steady_clock::now();
  // The cancel can reach the second stream only if its entry survived the end of the first.
  // Otherwise the call would last until the stall ended.
  ASSERT_TRUE(db_->cancel_explain_stream("shared").await().has_value());
  second_call.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
  EXPECT_EQ(second->events(), std::vector<std::string>{"token:Part one. "});
}

// A model that will not stop: 2 MiB of three-byte characters in 1 KiB-ish
// pieces. The learner gets the first 256 KiB that end on a whole character
// (262144 / 3 = 87381 characters, 262143 bytes) and the note; the stream
// completes, and nothing of it is cached.
TEST_F(AiExplainStreamTest, ARunawayAnswerEndsAtTheCapWithTheNoteAndIsNotCached) {
  std::string piece;
  for (int i = 0; i < 340; ++i) piece += "\u20ac";  // 340 euro signs in the JSON, 1020 bytes of text
  std::vector<std::string> body;
  // 2060 pieces of 1020 bytes make 2,101,200 bytes, about eight times the cap.
  for (int i = 0; i < 2060; ++i) body.push_back(chunk(piece));
  body.push_back(usage(10, 500000, 0));
  server_.enqueue(ScriptedReply::stream(std::move(body)));
  auto recorder = std::make_shared<Recorder>();
  ASSERT_TRUE(stream(recorder, "t1").has_value());
  const auto events = recorder->events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().rfind("complete:", 0), 0u) << events.back();
  std::string text;
  // How the text is split into callbacks is left open, so the pieces are joined before comparing.
  // substr(6) drops the "token:" prefix.
  for (const auto& event : events) {
    if (event.rfind("token:", 0) == 0) text += event.substr(6);
  }
  std::string expected;
  for (int i = 0; i < 87381; ++i) expected += "\xE2\x82\xAC";
  expected += "\n\n_(The explanation was cut short here: it was longer than Travik shows.)_";
  EXPECT_EQ(text.size(), expected.size());
  // EXPECT_TRUE keeps a mismatch from printing two texts of 256 KiB; the size check above gives a
  // first hint.
  EXPECT_TRUE(text == expected);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
  EXPECT_EQ(running_streams(), 0u);
}

// A local model server that fails after two pieces says so in a line of its
// own: the learner is told, and nothing is cached, so the next request asks
// the model again.
TEST_F(AiExplainStreamTest, AnErrorLineInTheMiddleOfALocalModelStreamIsAFailure) {
  // Each line is a JSON object of its own ended by a newline, unlike the gateway's event stream.
  // The content is inserted without escaping, so it must not hold quotes or backslashes.
  const auto ollama_line = [](const std::string& content) {
    return R"({"model":"llama3","message":{"role":"assistant","content":")" + content +
           R"("},"done":false})"
           "\n";
  };
  const std::string error_line = R"({"error":"model runner has unexpectedly stopped"})"
                                 "\n";
  server_.enqueue(ScriptedReply::stream({ollama_line("ATP "), ollama_line("is"), error_line}, "application/x-ndjson"));
  server_.enqueue(ScriptedReply::stream({ollama_line("ATP stores energy."), R"({"model":"llama3","done":true})"
                                                                            "\n"},
                                        "application/x-ndjson"));
  const FfiAiProviderConfig local{"ollama", server_.base_url(), "", "llama3"};

  auto failed = std::make_shared<Recorder>();
  // The call itself succeeds although the model failed; the failure shows only as the third event.
  ASSERT_TRUE(db_->explain_card_stream("c1", "local", local, failed, "t1").await().has_value());
  const auto events = failed->events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "token:ATP ");
  EXPECT_EQ(events[1], "token:is");
  EXPECT_NE(events[2].find("error:"), std::string::npos);
  EXPECT_NE(events[2].find("model runner has unexpectedly stopped"), std::string::npos) << events[2];
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);

  auto again = std::make_shared<Recorder>();
  ASSERT_TRUE(db_->explain_card_stream("c1", "local", local, again, "t2").await().has_value());
  // The closing line carries no token counts, so the completion reports zeros.
  EXPECT_EQ(again->events(), (std::vector<std::string>{"token:ATP stores energy.", "complete:0/0/0"}));
  EXPECT_EQ(server_.request_count(), 2u);
}

TEST(ActiveStreams, EntriesBelongToTheirStream) {
  int aborted = 0;
  ActiveStreams streams;
  EXPECT_TRUE(streams.add("t", 1, [&] { ++aborted; }));
  // The newer stream takes over the token. finish compares the stream number as well as the token,
  // so number 1 can no longer remove the entry of number 2.
  EXPECT_TRUE(streams.add("t", 2, [&] { aborted += 10; }));  // replaces, aborts nothing
  streams.finish("t", 1);                                    // not the first stream's entry any more
  ASSERT_EQ(streams.size(), 1u);
  // cancel hands the abort back instead of running it. The total of 10 shows that only the second
  // stream's abort ran, and only once.
  auto abort = streams.cancel("t");
  ASSERT_TRUE(abort.has_value());
  (*abort)();
  EXPECT_EQ(aborted, 10);

  // With no stream to abort, the cancel is kept for the token and refuses the next add, once.
  EXPECT_FALSE(streams.cancel("later").has_value());
  EXPECT_FALSE(streams.add("later", 3, [] {}));  // the cancel came first
  EXPECT_TRUE(streams.add("later", 4, [] {}));   // and is used up
}

TEST(ActiveStreams, CloseHandsBackEveryAbortAndRefusesLaterStreams) {
  int aborted = 0;
  ActiveStreams streams;
  ASSERT_TRUE(streams.add("a", 1, [&] { aborted += 1; }));
  ASSERT_TRUE(streams.add("b", 2, [&] { aborted += 10; }));
  // close returns the aborts for the caller to run. 1 + 10 = 11 shows that each ran exactly once.
  for (const auto& abort : streams.close()) abort();
  EXPECT_EQ(aborted, 11);
  EXPECT_EQ(streams.size(), 0u);
  // After close, add refuses a stream and stores nothing, so no stream can start that the shutdown
  // would miss.
  EXPECT_FALSE(streams.add("c", 3, [] {}));
  EXPECT_EQ(streams.size(), 0u);
}

}  // namespace
}  // namespace travik::facade
