// An answer's database work through TravikDatabase::submit_review beside
// the bare form of the same statements (bare_answer_write.c: SQLite's C
// interface and nothing else), on one connection of the benchmark
// collection (bench_collection.h). Both sides answer random cards of the
// 10,000-card deck with random ratings, each answer with its own time, in
// alternating rounds; the figures are the medians of the rounds' CPU time
// per answer (the disk's flushes are waits, not work, and the machine is
// shared). Before timing, the statements of one answer of each side are
// traced and compared, so the bare form cannot drift from what an answer
// runs.
//
//   answer_write_bench   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/alternating_rounds.h"
#include "bench/bare_answer_write.h"
#include "bench/bench_facade.h"
#include "core/srs/scheduler_settings.h"
#include "core/srs/state_machine.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/types/timestamp.h"
#include "core/store/types/uuid.h"

namespace {

using namespace travik::bench;
using travik::facade::FfiRating;
using travik::facade::TravikDatabase;

constexpr int kRounds = 5;
constexpr int kAnswersPerRound = 400;

travik::srs::Rating to_srs(FfiRating rating) { return static_cast<travik::srs::Rating>(static_cast<int>(rating) + 1); }

// One answer, the same for both sides: card, rating and time.
struct Pick {
  std::string card_id;
  FfiRating rating;
  std::string now;
};

class Picks {
 public:
  explicit Picks(const Collection& collection) : cards_(collection.big_deck_cards) {}
  Pick next() {
    static constexpr FfiRating kRatings[] = {FfiRating::Again, FfiRating::Hard, FfiRating::Good, FfiRating::Easy};
    std::uniform_int_distribution<size_t> card(0, cards_.size() - 1);
    std::uniform_int_distribution<int> rating(0, 3);
    return Pick{cards_[card(rng_)], kRatings[rating(rng_)], answer_stamp(answers_++)};
  }

 private:
  const std::vector<std::string>& cards_;
  std::mt19937_64 rng_{17};
  int64_t answers_ = 0;
};

// The bare side's answer, its texts kept alive beside it.
struct BareAnswer {
  Pick pick;
  std::string review_id = travik::new_uuid_v4();
  std::string local_day;
  travik::Card after;
  bare_answer fields{};
};

// The new schedule is worked out before the clock runs: it is not the
// database's work (and submit_review's own scheduling is a microsecond).
void prepare_bare(travik::store::Connection conn, const travik::srs::SchedulerSettings& settings, BareAnswer& answer) {
  const Pick& pick = answer.pick;
  travik::Card card = must(travik::store::CardRepo(conn).find_by_id(pick.card_id), "card").value();
  auto result = must(travik::srs::schedule_review(card, to_srs(pick.rating), settings, 4200, pick.now), "schedule");
  answer.after = card;
  answer.after.due_date = result.due_date;
  answer.after.due_timestamp = result.due_timestamp;
  answer.after.card_state = std::string(travik::srs::card_state_text(result.card_state));
  answer.local_day = travik::format_date(travik::local_date_of(travik::parse_timestamp(pick.now).value()));
  const travik::Card& after = answer.after;
  answer.fields = bare_answer{pick.card_id.c_str(),
                              kUser,
                              answer.review_id.c_str(),
                              travik::facade::rating_text(pick.rating),
                              pick.now.c_str(),
                              answer.local_day.c_str(),
                              4200,
                              after.ease_factor,
                              result.interval,
                              result.repetitions,
                              after.due_date->c_str(),
                              after.card_state.c_str(),
                              result.learning_step,
                              after.due_timestamp ? after.due_timestamp->c_str() : nullptr,
                              result.stability,
                              result.difficulty,
                              result.lapses,
                              result.suspended || card.suspended ? 1 : 0,
                              result.is_leech || card.is_leech ? 1 : 0};
}

// ---- the statements each side runs ----

int record_statement(unsigned, void* context, void* statement, void*) {
  auto& texts = *static_cast<std::vector<std::string>*>(context);
  std::string text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  // A statement's triggers report it again.
  if (texts.empty() || texts.back() != text) texts.push_back(std::move(text));
  return 0;
}

template <class Answer>
std::vector<std::string> statements_of(TravikDatabase& db, Answer answer) {
  std::vector<std::string> texts;
  sqlite3* handle = must_ffi(db.with_store([](travik::store::Connection conn) { return conn.handle(); }), "handle");
  sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, record_statement, &texts);
  answer();
  sqlite3_trace_v2(handle, 0, nullptr, nullptr);
  return texts;
}

void require_same_statements(TravikDatabase& db, bare_answer_statements* bare,
                             const travik::srs::SchedulerSettings& settings, Picks& picks) {
  auto ours = statements_of(db, [&] {
    Pick pick = picks.next();
    must_ffi(db.submit_review(pick.card_id, pick.rating, kUser, pick.now, 4200), "submit review");
  });
  BareAnswer answer{picks.next()};
  must_ffi(db.with_store([&](travik::store::Connection conn) {
    prepare_bare(conn, settings, answer);
    return 0;
  }),
           "prepare");
  auto theirs = statements_of(db, [&] {
    must_ffi(db.with_store([&](travik::store::Connection) { return bare_answer_run(bare, &answer.fields); }),
             "bare answer");
  });
  if (ours != theirs) {
    std::string both = "submit_review:\n";
    for (const auto& text : ours) both += "  " + text + "\n";
    both += "bare:\n";
    for (const auto& text : theirs) both += "  " + text + "\n";
    die("the bare answer no longer runs the statements of submit_review\n" + both);
  }
}

// ---- the rounds ----

// The bare side's preparation reads each card of its round before the clock
// runs, which brings its pages in; the cards of this side's round are read
// the same way, so both start alike.
double travik_round(TravikDatabase& db, Picks& picks) {
  std::vector<Pick> round;
  for (int i = 0; i < kAnswersPerRound; ++i) round.push_back(picks.next());
  must_ffi(db.with_store([&](travik::store::Connection conn) {
    for (const Pick& pick : round) must(travik::store::CardRepo(conn).find_by_id(pick.card_id), "card");
    return 0;
  }),
           "read ahead");
  const double start = thread_cpu_seconds();
  for (const Pick& pick : round) {
    auto result = must_ffi(db.submit_review(pick.card_id, pick.rating, kUser, pick.now, 4200), "submit review");
    benchmark::DoNotOptimize(result);
  }
  return (thread_cpu_seconds() - start) / kAnswersPerRound;
}

double bare_round(TravikDatabase& db, bare_answer_statements* bare, const travik::srs::SchedulerSettings& settings,
                  Picks& picks) {
  std::vector<BareAnswer> round(kAnswersPerRound);
  must_ffi(db.with_store([&](travik::store::Connection conn) {
    for (auto& answer : round) {
      answer.pick = picks.next();
      prepare_bare(conn, settings, answer);
    }
    return 0;
  }),
           "prepare");
  const double start = thread_cpu_seconds();
  for (const BareAnswer& answer : round) {
    int rc = must_ffi(db.with_store([&](travik::store::Connection) { return bare_answer_run(bare, &answer.fields); }),
                      "bare answer");
    if (rc != SQLITE_OK) die(fmt::format("bare answer: {}", sqlite3_errstr(rc)));
  }
  return (thread_cpu_seconds() - start) / kAnswersPerRound;
}

void answer_beside_bare(benchmark::State& state, TravikDatabase& db, const Collection& collection) {
  auto preferences = must_ffi(
      db.with_store([](travik::store::Connection conn) { return travik::store::PrefsRepo(conn).find_by_user(kUser); }),
      "preferences");
  const auto settings =
      must(travik::srs::SchedulerSettings::read(
               must(std::move(preferences), "preferences").value_or(travik::store::default_preferences(kUser))),
           "settings");
  bare_answer_statements* bare = must_ffi(
      db.with_store([](travik::store::Connection conn) { return bare_answer_prepare(conn.handle()); }), "prepare");
  if (!bare) die("the bare statements did not prepare");
  Picks picks(collection);
  require_same_statements(db, bare, settings, picks);

  std::vector<double> ours;
  std::vector<double> theirs;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(travik_round(db, picks));
      theirs.push_back(bare_round(db, bare, settings, picks));
    }
    state.SetIterationTime(median_of(ours));
  }
  bare_answer_finalize(bare);
  state.counters["travik_us"] = median_of(ours) * 1e6;
  state.counters["bare_us"] = median_of(theirs) * 1e6;
  state.counters["travik_over_bare"] = median_of(ours) / median_of(theirs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const CollectionFacade opened;
  TravikDatabase& db = *opened.database;
  auto collection = must_ffi(db.with_store([&](travik::store::Connection conn) { return describe(conn); }), "describe");
  benchmark::RegisterBenchmark("answer/10000_card_deck/beside_bare_sqlite", answer_beside_bare, std::ref(db),
                               std::cref(collection))
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
