// AI operations against the local language-model server on 127.0.0.1,
// which answers at once: what remains is our own cost around the model.
// - Drafting 60 cards from a document through the gateway path: one
//   planning request, 60 drafting requests, parsing, cleaning and the inbox
//   write.
// - A streamed explanation: from the call to the first text reaching the
//   callback (context read, prompt, request, first event).
// Run a Release build: ./ai_operations_bench
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "core/facade/travik_database.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"

namespace {

using travik::facade::ExplainStreamCallback;
using travik::facade::FfiAiEffort;
using travik::facade::FfiAiProviderConfig;
using travik::facade::TravikDatabase;
using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;
using travik::testing::sse_data;
using Clock = std::chrono::steady_clock;

// One number feeds the plan's units, the queued card replies, the expected result size and the
// rate counter, so they stay equal when it changes.
constexpr int kDraftedCards = 60;

// Members are destroyed in reverse order, so the database goes before the server it calls and the
// directory that holds its files. Keep db last.
struct Fixture {
  Fixture() {
    db = *TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
    // SQLite's printf repeats the character up to the given precision, so the single chunk holds
    // 40,000 x's, the same number as file_size.
    run("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
        "INSERT INTO ai_documents (id, user_id, filename, file_type, file_size, chunk_count) VALUES"
        " ('doc', 'local', 'notes.md', 'md', 40000, 1);"
        "INSERT INTO ai_chunks (id, document_id, chunk_index, content) VALUES ('k', 'doc', 0, printf('%.40000c', 'x'));"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c0', 'd1', 'What is ATP?', 'Energy');");
    // Starts at 1 because c0 is already in; deck d1 ends up with 200 cards, c0 to c199.
    for (int i = 1; i < 200; ++i) {
      run(
          fmt::format("INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c{0}', 'd1', "
                      "'Related question {0}', 'Related answer {0}')",
                      i));
    }
  }
  void run(const std::string& sql) {
    (void)db->with_store([&](travik::store::Connection conn) { return travik::facade::lift(conn.execute_batch(sql)); });
  }
  FfiAiProviderConfig gateway() const { return {"gateway", server.base_url(), "jwt", ""}; }

  travik::testing::TempDir dir;
  LlmTestServer server;
  std::shared_ptr<TravikDatabase> db;
};

// The doubled braces are fmt's escape for a literal brace; the outer wrapper does not pass through
// fmt and has single ones. For 2 concepts the units array holds Idea 0 and Idea 1 with one comma
// between them.
std::string plan_of(int concepts) {
  std::string units;
  for (int i = 0; i < concepts; ++i) {
    if (i > 0) units += ",";
    units += fmt::format(
        R"({{"concept":"Idea {}","card_type":"basic","needs_image":false,"gen_guidance":"Test the idea."}})", i);
  }
  return R"({"units":[)" + units + "]}";
}

void BM_GenerateSixtyDraftedCards(benchmark::State& state) {
  Fixture fixture;
  const std::string plan = gateway_reply(plan_of(kDraftedCards), "claude-sonnet-4-6");
  for (auto _ : state) {
    // The clock stands still while 61 replies are queued, one plan and 60 cards. The plan goes in
    // first because the planning request precedes the drafting ones.
    state.PauseTiming();
    // Without this, the drafts of earlier iterations would pile up and later writes would meet a
    // larger table.
    fixture.run("DELETE FROM ai_pending_cards");
    fixture.server.enqueue(ScriptedReply::json(200, plan));
    for (int i = 0; i < kDraftedCards; ++i) {
      const std::string card = fmt::format(
          R"({{"cards":[{{"front":"What is <b>idea {0}</b>?","back":"The answer to idea {0}.","card_type":"basic"}}]}})",
          i);
      fixture.server.enqueue(ScriptedReply::json(200, gateway_reply(card, "claude-sonnet-4-6")));
    }
    state.ResumeTiming();
    auto cards =
        fixture.db->generate_cards_from_document("doc", "d1", "local", fixture.gateway(), FfiAiEffort::Balanced)
            .await();
    // A run that drafted too few cards would pass for a fast one, so even 59 cards count as a
    // failure.
    if (!cards || cards->size() != kDraftedCards) state.SkipWithError("generation failed");
  }
  // The library multiplies this by the iterations and divides by the total time: at 0.5 s per
  // iteration, 60 cards give 120 per second.
  state.counters["cards_per_s"] = benchmark::Counter(kDraftedCards, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GenerateSixtyDraftedCards)->Unit(benchmark::kMillisecond)->UseRealTime();

class FirstTokenClock final : public ExplainStreamCallback {
 public:
  explicit FirstTokenClock(Clock::time_point started) : started_(started) {}
  void on_token(const std::string&) override {
    // exchange returns the old value, so one call alone sees false and stores the time. seen_
    // turns true before first_ is written, so it cannot tell another thread that first_ is ready.
    if (!seen_.exchange(true)) first_ = Clock::now();
  }
  void on_complete(std::uint32_t, std::uint32_t, std::int64_t) override {}
  void on_error(const std::string&) override { failed = true; }
  // Holds a real interval only once a token has arrived; the benchmark reads it after await() has
  // returned.
  double seconds() const { return std::chrono::duration<double>(first_ - started_).count(); }
  std::atomic<bool> failed{false};

 private:
  Clock::time_point started_;
  Clock::time_point first_{};
  std::atomic<bool> seen_{false};
};

void BM_ExplanationFirstToken(benchmark::State& state) {
  Fixture fixture;
  const std::string stream = sse_data(R"({"type":"chunk","text":"ATP is"})") +
                             sse_data(R"({"type":"chunk","text":" the energy currency."})") +
                             sse_data(R"({"type":"usage","input_tokens":10,"output_tokens":5})");
  int token = 0;
  for (auto _ : state) {
    fixture.run("DELETE FROM ai_cache");  // every request goes to the model
    fixture.server.enqueue(ScriptedReply::stream({stream}));
    const auto started = Clock::now();
    auto clock = std::make_shared<FirstTokenClock>(started);
    auto done =
        fixture.db->explain_card_stream("c0", "local", fixture.gateway(), clock, std::to_string(++token)).await();
    if (!done || clock->failed) {
      state.SkipWithError("stream failed");
      break;
    }
    // The reported time ends at the first token although await() has waited for the whole call.
    // Manual time also keeps the cache delete and the queueing out without pausing the clock.
    state.SetIterationTime(clock->seconds());
  }
}
BENCHMARK(BM_ExplanationFirstToken)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
