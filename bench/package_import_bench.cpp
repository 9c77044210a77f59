// Import of a large generated Anki package: 20,000 notes in 20 decks, 2,000
// media files, 200,000 review-log rows. Each run reads the package and
// writes it into a fresh store (with the history replay and the weight fit)
// in a child process, so that the child's peak resident memory is the
// import's own. See docs/PERFORMANCE.md, "Deck packages".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "bench/child_import_rounds.h"
#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "core/packages/zip_writer.h"
#include "core/store/database.h"

namespace {

namespace fs = std::filesystem;
using travik::packages::ImportService;

// The generator writes one card per note, so this is also the card count that import_into expects
// back.
constexpr int kNotes = 20000;
// Notes name their picture by i % kMedia, so with 20,000 notes each file is used by ten of them.
constexpr int kMedia = 2000;
constexpr int kReviewsPerCard = 10;
constexpr int kDecks = 20;
constexpr int kMediaBytes = 2048;

// The inserts below give their values by position, without column names, so a column added or
// moved here must be matched there.
const char* kSchema = R"sql(
CREATE TABLE col (id integer primary key, crt integer, models text, decks text);
CREATE TABLE notes (id integer primary key, mid integer, flds text, tags text);
CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer, type integer, queue integer,
  due integer, ivl integer, factor integer, reps integer, lapses integer, left integer, flags integer, data text);
CREATE TABLE revlog (id integer primary key, cid integer, ease integer, ivl integer, lastIvl integer,
  factor integer, time integer, type integer);
)sql";

// Deck ids run from 100 to 119 and must agree with the did values bound for the cards. The names
// contain no single quote, because the result is pasted into a quoted SQL literal.
std::string decks_json() {
  std::string json = R"({"1":{"name":"Default"})";
  for (int d = 0; d < kDecks; ++d)
    json += ",\"" + std::to_string(100 + d) + "\":{\"name\":\"Bench::Deck " + std::to_string(d) + "\"}";
  return json + "}";
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "generate: %s\n", error ? error : "?");
    std::exit(1);
  }
}

// Prepares the statement once and steps it `rows` times; `bind` gets the row number from 0 and
// sets all parameters anew, since a reset keeps the old bindings.
void run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*, int)>& bind, int rows) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  for (int i = 0; i < rows; ++i) {
    bind(st, i);
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "generate: %s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    // SQLite refuses new bindings on a stepped statement until it is reset.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

// SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries that are gone
// before the statement is stepped.
void bind_text(sqlite3_stmt* st, int index, const std::string& text) {
  sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string make_collection(const fs::path& dir) {
  fs::path path = dir / "collection.anki2";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // One transaction spans all 240,000 inserts; without it each would commit on its own and
  // generation would be far slower.
  exec(db, std::string(kSchema) + "BEGIN;");
  exec(db, std::string(R"(INSERT INTO col VALUES (1, 1672531200, '{"1700":{"name":"Basic","type":0,)") +
               R"("css":".card { font-size: 20px; } b { color: #336; }",)" +
               R"("flds":[{"name":"Front","ord":0},{"name":"Back","ord":1}],)" +
               R"("tmpls":[{"name":"Card 1","qfmt":"{{Front}}","afmt":"{{Back}}"}]},)" +
               R"("1800":{"name":"Cloze","type":1,"flds":[{"name":"Text","ord":0},{"name":"Back Extra","ord":1}],)" +
               R"("tmpls":[{"name":"Cloze","qfmt":"{{cloze:Text}}","afmt":"{{cloze:Text}}"}]}}', ')" + decks_json() +
               "');");
  run(
      db, "INSERT INTO notes VALUES (?1, ?2, ?3, ?4)",
      [](sqlite3_stmt* st, int i) {
        // One note in ten is a cloze note: 0, 10, 20 and so on, 2,000 in total. The type ids bound
        // below must be keys of the models JSON above.
        bool cloze = i % 10 == 0;
        std::string front = cloze ? "The {{c1::word " + std::to_string(i) + "}} is <b>bold</b>"
                                  : "Question " + std::to_string(i) + " about <i>something</i><br>with a line";
        front += " <img src=\"m" + std::to_string(i % kMedia) + ".png\">";
        sqlite3_bind_int64(st, 1, 1600000000000 + i);
        sqlite3_bind_int64(st, 2, cloze ? 1800 : 1700);
        // The byte 0x1f separates the two fields. It stands in its own literal because a hex
        // escape takes in all hex digits that follow, and the A of "Answer" is one.
        bind_text(st, 3, front + "\x1f" + "Answer " + std::to_string(i) + " &amp; more<div>second line</div>");
        bind_text(st, 4, "bench tag" + std::to_string(i % 50));
      },
      kNotes);
  run(
      db, "INSERT INTO cards VALUES (?1, ?2, ?3, 0, 2, 2, 400, 30, 2500, 10, 1, 0, 0, '{\"lrt\":1730000000}')",
      [](sqlite3_stmt* st, int i) {
        // Card i belongs to note i, by the same offset from the two base ids, and the review rows
        // find their card by this base too.
        sqlite3_bind_int64(st, 1, 1700000000000 + i);
        sqlite3_bind_int64(st, 2, 1600000000000 + i);
        sqlite3_bind_int64(st, 3, 100 + i % kDecks);
      },
      kNotes);
  // Ten answers per card, a month apart, from 2023 on; ids ascend per card.
  run(
      db, "INSERT INTO revlog VALUES (?1, ?2, ?3, ?4, ?5, 2500, 6000, 1)",
      [](sqlite3_stmt* st, int row) {
        // Row 25, for example, is answer 5 of card 2.
        int card = row / kReviewsPerCard;
        int k = row % kReviewsPerCard;
        // The id is a time in milliseconds: 30 days per answer plus one second per card. All cards
        // together span under six hours, so ids of different answers never collide. Row 25 gets
        // 1685491202000. The LL suffixes matter, as 30 days in milliseconds already overflow a
        // 32-bit int.
        sqlite3_bind_int64(st, 1, 1672531200000LL + k * 30LL * 86400000LL + card * 1000LL);
        sqlite3_bind_int64(st, 2, 1700000000000 + card);
        // Rows divisible by 13 get 1, other multiples of 5 get 4 and the rest 3: row 5 gives 4,
        // row 65 gives 1.
        sqlite3_bind_int(st, 3, (row * 7) % 13 == 0 ? 1 : (row % 5 == 0 ? 4 : 3));
        // An answer's ivl is the next answer's lastIvl: k = 5 stores 18 and 15, k = 6 stores 21
        // and 18.
        sqlite3_bind_int(st, 4, (k + 1) * 3);
        sqlite3_bind_int(st, 5, k * 3);
      },
      kNotes * kReviewsPerCard);
  // Commit and close come before the file is read back, so that the bytes hold the whole
  // collection.
  exec(db, "COMMIT;");
  sqlite3_close(db);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Media entries are named by number, and the manifest maps each number to the name the notes use,
// such as "5" to "m5.png".
fs::path make_package(const fs::path& dir) {
  auto zip = travik::packages::ZipWriter::create(1700000000);
  if (!zip || !zip->add("collection.anki2", make_collection(dir))) std::exit(1);
  // The fixed seed gives the same media bytes on every run, and random bytes hardly compress, so
  // the package stays near 4 MB or above.
  std::mt19937 random(7);
  std::string manifest = "{";
  for (int m = 0; m < kMedia; ++m) {
    std::string data(kMediaBytes, '\0');
    for (auto& byte : data) byte = static_cast<char>(random());
    if (!zip->add(std::to_string(m), std::move(data))) std::exit(1);
    manifest += (m ? ",\"" : "\"") + std::to_string(m) + "\":\"m" + std::to_string(m) + ".png\"";
  }
  if (!zip->add("media", manifest + "}")) std::exit(1);
  auto bytes = zip->finish();
  if (!bytes) std::exit(1);
  fs::path package = dir / "bench.apkg";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(package, std::ios::binary) << *bytes;
  return package;
}

// The import itself, as the facade runs it: parse, then persist. The
// generated package must come in whole; a real one only without failure.
int import_into(const fs::path& package, const fs::path& dir, bool generated = true) {
  const travik::CivilDateTime now = travik::system_clock()->utc_now();
  auto database = travik::store::Database::open((dir / "travik.db").string(), now);
  // The return value becomes the child's exit code: 2 for opening the store, 3 for parsing, 4 for
  // persisting, 5 for an incomplete result. The parent only tests for non-zero; the details go to
  // stderr.
  if (!database) return 2;
  auto parsed = ImportService::parse_apkg(package.string(), (dir / "media").string(), nullptr, now.date);
  if (!parsed) {
    std::fprintf(stderr, "parse: %s\n", parsed.error().display().c_str());
    return 3;
  }
  auto result = ImportService(database->connection()).persist_apkg(std::move(*parsed), "local", nullptr, now);
  if (!result) {
    std::fprintf(stderr, "persist: %s\n", result.error().display().c_str());
    return 4;
  }
  if (!generated) return result->cards_failed == 0 ? 0 : 5;
  bool complete = result->cards_imported == kNotes && result->media_extracted == kMedia &&
                  result->reviews_imported == kNotes * kReviewsPerCard && result->errors.empty();
  if (!complete) {
    std::fprintf(stderr, "import: %u cards, %u media, %u reviews, %zu errors%s%s\n", result->cards_imported,
                 result->media_extracted, result->reviews_imported, result->errors.size(),
                 result->errors.empty() ? "" : ", first: ", result->errors.empty() ? "" : result->errors[0].c_str());
    return 5;
  }
  return 0;
}

void import_rounds(benchmark::State& state, const fs::path& work, const fs::path& package, bool generated) {
  state.counters["package_MB"] = static_cast<double>(fs::file_size(package)) / (1 << 20);
  travik::bench::run_child_imports(state, work,
                                   [&](const fs::path& target) { return import_into(package, target, generated); });
}

void BM_ImportLargeAnkiPackage(benchmark::State& state) {
  fs::path work = travik::bench::temp_dir("travik-import-bench");
  // The package is built while the arguments are evaluated, in the parent and before the timed
  // loop.
  import_rounds(state, work, make_package(work), true);
  fs::remove_all(work);
}
// Real time is used because the work happens in a child, which the parent's own processor time
// leaves out.
BENCHMARK(BM_ImportLargeAnkiPackage)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The largest real package of the test fixtures (2,887 notes, 31,363 review
// rows), read from the source tree.
void BM_ImportLargestRealFixture(benchmark::State& state) {
  // The source path as the compiler saw it: absolute, or relative to the
  // build tree, two levels above this program.
  fs::path source(__FILE__);
  if (source.is_relative()) source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
  fs::path package = source.parent_path().parent_path() / "tests/fixtures/anki/SpanishAnkiExportReal.apkg";
  // This check precedes temp_dir, so the early return leaves no folder behind.
  if (!fs::exists(package)) {
    state.SkipWithError("fixture not found next to the sources");
    return;
  }
  fs::path work = travik::bench::temp_dir("travik-import-bench");
  import_rounds(state, work, package, false);
  fs::remove_all(work);
}
BENCHMARK(BM_ImportLargestRealFixture)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
