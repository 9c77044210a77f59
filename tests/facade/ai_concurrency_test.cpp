// AI operations side by side with ordinary facade calls: while a model is
// answering, the database mutex is free; streams, chat turns, a card
// generation, cache and cost operations and answers from several threads
// all complete (and, in
// the ThreadSanitizer build, where this program is labelled "tsan", no data
// race is reported).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using namespace std::chrono_literals;
using travik::testing::gateway_reply;
using travik::testing::kAiTestNow;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;
using travik::testing::sse_data;

// Runs model-backed operations on their own threads against a scripted server whose answers are
// deliberately slow, and makes ordinary facade calls in the meantime. One test probes the database
// mutex while a single operation waits for its model; the other overlaps streams, chats, a card
// generation and plain database work, then checks the totals once every thread is joined. The
// server hands out replies in the order requests arrive, so each group's replies are queued only
// after the group before it has been received.
class CountingCallback : public ExplainStreamCallback {
 public:
  // Text may arrive on one thread while another reads it, so both sides take the mutex, and text()
  // returns a copy instead of a reference that would outlive the lock.
  void on_token(const std::string& text) override {
    std::lock_guard lock(mutex_);
    text_ += text;
  }
  void on_complete(std::uint32_t, std::uint32_t, std::int64_t) override { ++completed; }
  void on_error(const std::string&) override { ++failed; }
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }
  // Counters rather than flags, so that a second completion of the same stream would show up as 2.
  std::atomic<int> completed{0};
  std::atomic<int> failed{0};

 private:
  std::mutex mutex_;
  std::string text_;
};

// A gateway answer whose body stops for `delay` after its first byte.
ScriptedReply slow_reply(const std::string& text, std::chrono::milliseconds delay) {
  auto reply = ScriptedReply::json(200, "");
  // Splitting after byte 1 puts the pause inside the body: the request has arrived and the answer
  // has begun, but the caller cannot parse it until the delay is over.
  reply.chunks = travik::testing::split_at(gateway_reply(text, "m"), {1});
  reply.streamed = true;  // pieces with pauses need chunked transfer
  reply.pause = delay;
  return reply;
}

// The pause falls between the text event and the usage event. The text is placed in the JSON
// unescaped, so it must not contain quotes or backslashes.
ScriptedReply slow_stream(const std::string& text, std::chrono::milliseconds delay) {
  auto reply = ScriptedReply::stream({sse_data(R"({"type":"chunk","text":")" + text + R"("})"),
                                      sse_data(R"({"type":"usage","input_tokens":1,"output_tokens":1})")});
  reply.pause = delay;
  return reply;
}

// Builds one unit for each concept: plan_of(2) holds "Idea 0" and "Idea 1". The doubled braces are
// how fmt writes a literal brace.
std::string plan_of(int concepts) {
  std::string units;
  for (int i = 0; i < concepts; ++i) {
    if (i > 0) units += ",";
    units +=
        fmt::format(R"({{"concept":"Idea {}","card_type":"basic","needs_image":false,"gen_guidance":"Test it."}})", i);
  }
  return R"({"units":[)" + units + "]}";
}

// The index goes into the front, so cards drafted for different concepts differ from one another.
std::string one_card(int i) {
  return fmt::format(R"({{"cards":[{{"front":"Q{}","back":"A","card_type":"basic"}}]}})", i);
}

class AiConcurrencyTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck')");
    exec(
        "INSERT INTO ai_documents (id, user_id, filename, file_type, file_size, chunk_count) VALUES"
        " ('doc', 'local', 'notes.md', 'md', 20, 1);"
        "INSERT INTO ai_chunks (id, document_id, chunk_index, content) VALUES ('k', 'doc', 0, 'ATP stores energy.')");
    // Eight cards already in review, last seen on the 9th with an interval of 5 days and so due on
    // the 14th. The reviews submitted below, dated the 15th, come one day late.
    for (int i = 0; i < 8; ++i) {
      exec(
          fmt::format("INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, interval,"
                      " stability, difficulty, repetitions, last_review) VALUES ('c{0}', 'd1', 'Q{0}', 'A{0}',"
                      " 'review', '2026-01-14', 5, 5.0, 5.0, 0, '2026-01-09T10:00:00')",
                      i));
    }
  }
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  void wait_for_requests(std::size_t n) {
    // Polls for at most 500 * 10 ms = 5 s, so a request that never comes fails the test instead of
    // hanging it. The ASSERT leaves only this helper, and the caller continues to its joins.
    for (int i = 0; i < 500 && server_.request_count() < n; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(server_.request_count(), n);
  }

  LlmTestServer server_;
};

TEST_F(AiConcurrencyTest, NoModelRequestHoldsTheDatabaseMutex) {
  struct Case {
    const char* name;
    std::vector<ScriptedReply> replies;  // the first one is slow
    std::function<bool(TravikDatabase&)> run;
  };
  auto callback = std::make_shared<CountingCallback>();
  Case cases[] = {
      {"personalized explanation",
       {slow_reply("E", 1500ms)},
       [&](TravikDatabase& db) {
         return db.explain_card_personalized("c0", "local", gateway(), kAiTestNow).await().has_value();
       }},
      {"knowledge-graph explanation",
       {slow_reply("K", 1500ms)},
       [&](TravikDatabase& db) {
         return db.explain_card_knowledge_graph("c3", "local", gateway(), kAiTestNow).await().has_value();
       }},
      {"chat turn",
       {slow_reply("C", 1500ms)},
       [&](TravikDatabase& db) {
         return db.send_chat_message("chat", "local", "Hi", "card", "c1", gateway(), FfiAiEffort::Balanced)
             .await()
             .has_value();
       }},
      {"streamed explanation",
       {slow_stream("S", 1500ms)},
       [&](TravikDatabase& db) {
         return db.explain_card_stream("c2", "local", gateway(), callback, "t").await().has_value();
       }},
      {"card generation",
       {slow_reply(plan_of(1), 1500ms), ScriptedReply::json(200, gateway_reply(one_card(0), "m"))},
       [&](TravikDatabase& db) {
         // The plan names one concept, which leads to one drafting request: two replies are queued
         // and one card must come back. Only the planning reply is slow.
         auto cards = db.generate_cards_from_document("doc", "d1", "local", gateway(), FfiAiEffort::Fast).await();
         return cards.has_value() && cards->size() == 1;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server counts requests over the whole test, so each case waits for one more than there
    // were when it began.
    const auto before = server_.request_count();
    for (auto& reply : c.replies) server_.enqueue(reply);
    std::atomic<bool> ok{false};
    // The operation blocks until its model has answered, so it needs a thread of its own to leave
    // this one free to probe the mutex.
    std::thread call([&] { ok = c.run(*db_); });
    wait_for_requests(before + 1);
    // The request has arrived and its answer is held back for 1500 ms, so the operation is still
    // waiting for the model at this point. EXPECT rather than ASSERT, because leaving the loop
    // with an unjoined thread would terminate the program.
    EXPECT_TRUE(db_->try_with_store([](store::Connection) {}));
    call.join();
    EXPECT_TRUE(ok.load());
  }
  // Only the streamed case is given the callback, and it must complete exactly once.
  EXPECT_EQ(callback->completed.load(), 1);
}

TEST_F(AiConcurrencyTest, StreamsChatsAndOrdinaryCallsRunSideBySide) {
  constexpr int kStreams = 3;
  constexpr int kChats = 2;
  // The server answers in arrival order, so every reply is the same kind:
  // the stream replies carry text a chat would not parse and the other way
  // round. Streams go first, then chats.
  for (int i = 0; i < kStreams; ++i) server_.enqueue(slow_stream("streamed", 200ms));
  std::vector<std::shared_ptr<CountingCallback>> callbacks;
  // Filled completely before the first thread starts, because the threads index this vector by
  // reference and a later push_back could move its elements.
  for (int i = 0; i < kStreams; ++i) callbacks.push_back(std::make_shared<CountingCallback>());
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < kStreams; ++i) {
    // The index is captured by value; through a reference the thread would see the loop's later
    // values.
    threads.emplace_back([&, i] {
      auto done =
          db_->explain_card_stream(fmt::format("c{}", i), "local", gateway(), callbacks[i], fmt::format("t{}", i))
              .await();
      if (!done) ++failures;
    });
  }
  // Chats may start only once all three stream requests are in, or a chat could be handed a
  // stream's reply.
  wait_for_requests(kStreams);
  for (int i = 0; i < kChats; ++i) server_.enqueue(slow_reply("chat reply", 200ms));
  for (int i = 0; i < kChats; ++i) {
    threads.emplace_back([&, i] {
      // Each chat has its own id, so the two turns do not appear in each other's history.
      if (!db_->send_chat_message(fmt::format("chat{}", i), "local", "Hi", "deck", "d1", gateway(), FfiAiEffort::Fast)
               .await())
        ++failures;
    });
  }
  // A generation of three concepts: its planning and drafting requests come
  // one after another, after every stream and chat request has arrived.
  wait_for_requests(kStreams + kChats);
  constexpr int kConcepts = 3;
  // One planning reply, then one draft for each concept, in the order in which the generation asks
  // for them.
  server_.enqueue(slow_reply(plan_of(kConcepts), 100ms));
  for (int i = 0; i < kConcepts; ++i) server_.enqueue(slow_reply(one_card(i), 50ms));
  threads.emplace_back([&] {
    auto cards = db_->generate_cards_from_document("doc", "d1", "local", gateway(), FfiAiEffort::Balanced).await();
    if (!cards || cards->size() != kConcepts) ++failures;
  });
  // None of these calls asks the model, so this thread cannot take a queued reply. With i % 8,
  // twenty rounds review c0 to c3 three times and c4 to c7 twice.
  threads.emplace_back([&] {
    for (int i = 0; i < 20; ++i) {
      if (!db_->submit_review(fmt::format("c{}", i % 8), FfiRating::Good, "local", "2026-01-15T10:00:00", 1000))
        ++failures;
      if (!db_->cache_store(fmt::format("k{}", i), "m", "r", std::nullopt, 1, 1).await()) ++failures;
      if (!db_->cache_lookup(fmt::format("k{}", i)).await()) ++failures;
      FfiCostEvent event{
          fmt::format("e{}", i), "install", "2026-01-15T10:00:00Z", "gateway", "m", "explain", 1, 1, 0, "free", false};
      if (!db_->record_cost_event(event).await()) ++failures;
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < 20; ++i) {
      if (!db_->get_deck_cards("d1")) ++failures;
      // Cancelling a stream that does not exist must count as success.
      if (!db_->cancel_explain_stream("no-such-stream").await()) ++failures;
    }
  });
  // The threads hold references to locals of this test, and the totals below are final only when
  // all of them have ended.
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(failures.load(), 0);
  for (const auto& callback : callbacks) {
    EXPECT_EQ(callback->completed.load(), 1);
    EXPECT_EQ(callback->text(), "streamed");
  }
  // Each chat stores its question and its reply: 2 * 2 = 4 rows.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 2 * kChats);
  // The 20 recorded by hand; the model calls above are counted besides,
  // under the route's own install id.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cost_events WHERE install_id = 'install'"), 20);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 20);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards"), kConcepts);
  // Finished streams must have left the registry. The fallback of 99 makes the check fail if the
  // registry cannot be read, where 0 would pass unnoticed.
  EXPECT_EQ(db_->with_streams([](ActiveStreams& streams) { return streams.size(); }).value_or(99), 0u);
}

}  // namespace
}  // namespace travik::facade
