// The cloud copy's tables through the application's client: whatever order
// versions arrive in, the server keeps what the in-memory cloud of the
// two-device tests keeps, and a reader paging by the change counter never
// passes a row it has not read, however writers interleave.
#include <random>

#include "tests/app/shell/backend/backend_stack.h"
#include "tests/sync/two_devices.h"

namespace travik::app::test {
namespace {

using facade::FfiSyncCard;
using facade::FfiSyncDeck;
using facade::FfiSyncSchedule;
using facade::FfiSyncTombstone;
using facade::two_devices::Cloud;

// Sends versions of decks, cards, deletions and schedules through a client to the backend and
// checks which of them the server keeps. The first test feeds one random stream both to the
// in-memory Cloud and to the server, turning structs into rows with the same helpers on both
// sides, and compares the results as sorted texts. The second walks one card's schedule through
// ties, late arrivals and a deletion, where each step depends on what the earlier ones left. The
// third lets several clients write while another pages by seq, then checks that each final row was
// seen at its final seq.
class SyncTables : public BackendStack {};

// An empty parent_id goes out as JSON null, while an empty description stays an empty string. The
// same function builds the pushed row and the expected one, so both sides of the comparison share
// this mapping.
QJsonObject deck_row(const FfiSyncDeck& d) {
  return {{"id", QString::fromStdString(d.id)},
          {"user_id", QString::fromStdString(d.user_id)},
          {"name", QString::fromStdString(d.name)},
          {"description", QString::fromStdString(d.description)},
          {"parent_id", d.parent_id.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(d.parent_id))},
          {"updated_at", QString::fromStdString(d.updated_at)}};
}

// The owner comes from the caller, since the test's card structs are filled without one.
// card_state and schedule are left out, so the comparison covers card content only.
QJsonObject card_row(const FfiSyncCard& c, const QString& user) {
  return {{"id", QString::fromStdString(c.id)},
          {"user_id", user},
          {"deck_id", QString::fromStdString(c.deck_id)},
          {"front_content", QString::fromStdString(c.front_content)},
          {"back_content", QString::fromStdString(c.back_content)},
          {"card_type", QString::fromStdString(c.card_type)},
          {"updated_at", QString::fromStdString(c.updated_at)}};
}

QJsonObject tombstone_row(const FfiSyncTombstone& t, const QString& user) {
  return {{"user_id", user},
          {"entity_type", QString::fromStdString(t.entity_type)},
          {"entity_id", QString::fromStdString(t.entity_id)},
          {"deleted_at", QString::fromStdString(t.deleted_at)}};
}

// Rows as comparable texts, sorted.
std::vector<std::string> texts(const QJsonArray& rows, const QStringList& columns) {
  std::vector<std::string> out;
  for (const auto& value : rows) {
    std::string line;
    for (const QString& column : columns) {
      // Null and a missing column both become empty text, so a null parent equals an empty one. A
      // deck without description or parent reads "s1-d1|Bones|||2030-01-01T01:00:00.000Z|". A
      // number would also come out empty, so list only string columns here.
      const QJsonValue v = value.toObject().value(column);
      line += (v.isNull() ? std::string() : v.toString().toStdString()) + "|";
    }
    out.push_back(line);
  }
  // Sorting takes row order out of the comparison, but a duplicated or missing row still shows.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(SyncTables, AnyPushOrderEndsAsTheCloudOfTheTwoDeviceTests) {
  const Account a = sign_up();
  const std::string user = a.id.toStdString();
  auto device = client(&a);
  // Few ids, few names and few instants, so versions meet at equal stamps,
  // arrive late and race their deletions.
  const std::vector<std::string> stamps = {"2030-01-01T01:00:00.000Z", "2030-01-01T01:00:00.005Z",
                                           "2030-01-01T01:00:00.010Z", "2030-01-01T00:59:59.995Z"};
  // Each seed gets a fresh Cloud, but the account and the server's tables carry over from seed to
  // seed. The prefix keeps the ids of different seeds apart.
  for (unsigned seed : {1u, 2u, 3u}) {
    Cloud cloud;
    // The engine's number sequence is fixed by the C++ standard, and taking remainders avoids the
    // library's distributions, whose results may differ between implementations. A seed printed by
    // a failure therefore replays the same steps.
    std::mt19937 random(seed);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::string prefix = "s" + std::to_string(seed) + "-";
    for (int step = 0; step < 120; ++step) {
      // Kinds 0 and 1 push a deck, 2 and 3 a card, and 4 a deletion, so about one step in five
      // deletes something.
      const int kind = static_cast<int>(random() % 5);
      QString table;
      QJsonObject row;
      QString conflict = "id";
      if (kind <= 1) {
        // Braced initialisers are evaluated left to right, which keeps the order of random draws
        // fixed. The possible parent d9 is never pushed as a deck, so the server has to accept a
        // parent it does not hold.
        FfiSyncDeck d{prefix + pick({"d1", "d2"}), user,        pick({"Bones", "Muscles", "Nerves"}), pick({"", "x"}),
                      pick({"", prefix + "d9"}),   pick(stamps)};
        cloud.push(std::vector{d});
        table = "decks";
        row = deck_row(d);
      } else if (kind <= 3) {
        FfiSyncCard c{.id = prefix + pick({"c1", "c2", "c3"}),
                      .deck_id = prefix + "d1",
                      .front_content = pick({"a", "b"}),
                      .back_content = pick({"x", "y"}),
                      .card_type = "basic",
                      .card_state = "new",
                      .updated_at = pick(stamps),
                      .schedule = FfiSyncSchedule{}};
        cloud.push(std::vector{c});
        table = "cards";
        row = card_row(c, a.id);
      } else {
        // The id depends on the type drawn here, so it starts empty and is filled in on the next
        // line.
        FfiSyncTombstone t{random() % 2 ? "deck" : "card", "", pick(stamps)};
        t.entity_id = prefix + (t.entity_type == "deck" ? pick({"d1", "d2"}) : pick({"c1", "c2", "c3"}));
        cloud.push(std::vector{t});
        table = "sync_tombstones";
        row = tombstone_row(t, a.id);
        // A deletion has no id of its own: owner, type and entity together identify it, and a
        // second deletion of the same entity meets the first on these columns.
        conflict = "user_id,entity_type,entity_id";
      }
      const BackendResult pushed = run([&](auto done) { device->insert(table, {row}, conflict, done); });
      // A version that loses to the stored one must still be answered with success. Losing is a
      // normal outcome here, not an error.
      ASSERT_TRUE(pushed) << describe(pushed);
    }

    // Reading from 0 takes in the cloud's whole content, not just its latest changes.
    const Cloud::Changes expected = cloud.since(0);
    QJsonArray decks, cards, tombstones;
    for (const auto& d : expected.decks) decks.append(deck_row(d));
    for (const auto& c : expected.cards) cards.append(card_row(c, a.id));
    for (const auto& t : expected.tombstones) tombstones.append(tombstone_row(t, a.id));
    // Limits the read to the current seed's ids, for seed 1 "in.(s1-d1,s1-d2,s1-c1,s1-c2,s1-c3)".
    // One list serves all three tables, because an id that a table does not hold simply matches
    // nothing.
    auto server_rows = [&](const QString& table, const QString& id_column) {
      return rows_of(run([&](auto done) {
        device->read(table,
                     query({{"order", id_column},
                            {id_column, "in.(" +
                                            QString::fromStdString(prefix + "d1," + prefix + "d2," + prefix + "c1," +
                                                                   prefix + "c2," + prefix + "c3") +
                                            ")"}}),
                     done);
      }));
    };
    const QStringList deck_columns = {"id", "name", "description", "parent_id", "updated_at"};
    const QStringList card_columns = {"id", "deck_id", "front_content", "back_content", "card_type", "updated_at"};
    const QStringList tombstone_columns = {"entity_type", "entity_id", "deleted_at"};
    // Stamps are compared as text, so the server has to return them in the very form they were
    // pushed, milliseconds included.
    EXPECT_EQ(texts(server_rows("decks", "id"), deck_columns), texts(decks, deck_columns)) << "seed " << seed;
    EXPECT_EQ(texts(server_rows("cards", "id"), card_columns), texts(cards, card_columns)) << "seed " << seed;
    EXPECT_EQ(texts(server_rows("sync_tombstones", "entity_id"), tombstone_columns),
              texts(tombstones, tombstone_columns))
        << "seed " << seed;
  }
}

TEST_F(SyncTables, ScheduleRowsSettleOnTheirOwnColumns) {
  const Account a = sign_up();
  auto c = client(&a);
  // Only stamp, stability and state name vary. Where stamp and name are equal, stability alone
  // decides which content is greater.
  auto state = [&](const QString& stamp, double stability, const QString& name) {
    return QJsonObject{{"card_id", "c1"},          {"user_id", a.id},    {"stability", stability},
                       {"difficulty", 5.0},        {"interval_days", 3}, {"lapses", 0},
                       {"due_date", QJsonValue()}, {"state", name},      {"updated_at", stamp}};
  };
  struct Step {
    QJsonObject row;
    // The stability stored after this step and all those before it, so reordering or inserting a
    // step changes what later ones should expect.
    double kept_stability;
  };
  const Step steps[] = {
      {state("2030-01-01T00:00:01Z", 1.0, "review"), 1.0},
      {state("2030-01-01T00:00:00Z", 9.0, "review"), 1.0},       // older: dropped
      {state("2030-01-01T00:00:01Z", 2.0, "review"), 2.0},       // same instant, greater content
      {state("2030-01-01T00:00:01Z", 1.5, "review"), 2.0},       // same instant, lesser content
      {state("2030-01-01T00:00:01+00:00", 3.0, "review"), 3.0},  // same instant written otherwise
      {state("not a time", 8.0, "review"), 3.0},                 // unreadable: never wins
      {state("2030-01-01T00:00:02Z", 0.5, "learning"), 0.5},     // later: wins whatever its content
  };
  for (const Step& step : steps) {
    const BackendResult pushed = run([&](auto done) { c->insert("card_state", {step.row}, "card_id", done); });
    // 22007 is PostgreSQL's code for an invalid datetime. The server may refuse the unreadable
    // stamp with it or accept the push; either way the checks below want the earlier row
    // untouched.
    ASSERT_TRUE(pushed.has_value() || pushed.error().code == "22007") << describe(pushed);
    const QJsonArray rows = rows_of(run([&](auto done) {
      c->read("card_state", query({{"select", "stability"}}), done);
    }));
    ASSERT_EQ(rows.size(), 1);
    // Exact comparison works because halves and whole numbers have exact binary values.
    EXPECT_EQ(rows[0].toObject().value("stability").toDouble(), step.kept_stability)
        << QJsonDocument(step.row).toJson(QJsonDocument::Compact).toStdString();
  }

  // A deletion removes older schedules and content in its own transaction,
  // and versions older than it are dropped afterwards.
  ASSERT_TRUE(run([&](auto done) {
    c->insert("cards",
              {QJsonObject{{"id", "c1"},
                           {"user_id", a.id},
                           {"deck_id", "d"},
                           {"front_content", "f"},
                           {"back_content", "b"},
                           {"card_type", "basic"},
                           {"updated_at", "2030-01-01T00:00:01Z"}}},
              "id", done);
  }));
  // The schedule left by the loop is stamped second 2 and the card second 1. A deletion at second
  // 5 is later than both, so both counts must fall to 0.
  ASSERT_TRUE(run([&](auto done) {
    c->insert(
        "sync_tombstones",
        {QJsonObject{
            {"user_id", a.id}, {"entity_type", "card"}, {"entity_id", "c1"}, {"deleted_at", "2030-01-01T00:00:05Z"}}},
        "user_id,entity_type,entity_id", done);
  }));
  EXPECT_EQ(run([&](auto done) { c->count("card_state", {}, done); })->count, 0);
  EXPECT_EQ(run([&](auto done) { c->count("cards", {}, done); })->count, 0);
  // Second 4 is before the deletion at second 5: the push succeeds, yet no row appears.
  ASSERT_TRUE(
      run([&](auto done) { c->insert("card_state", {state("2030-01-01T00:00:04Z", 1.0, "new")}, "card_id", done); }));
  EXPECT_EQ(run([&](auto done) { c->count("card_state", {}, done); })->count, 0);
  ASSERT_TRUE(
      run([&](auto done) { c->insert("card_state", {state("2030-01-01T00:00:05Z", 1.0, "new")}, "card_id", done); }));
  EXPECT_EQ(run([&](auto done) { c->count("card_state", {}, done); })->count, 1) << "as late as the deletion: kept";
}

TEST_F(SyncTables, APagingCursorNeverPassesAnUnreadRow) {
  const Account a = sign_up();
  // Separate clients for one account let writes overlap instead of queuing behind a single client.
  std::vector<std::unique_ptr<BackendClient>> writers;
  for (int i = 0; i < 3; ++i) writers.push_back(client(&a));
  auto reader = client(&a);

  int pending = 0;
  int failed = 0;
  // 150 writes fall on 40 ids, so each id is written three or four times. Write 100 sends id p20,
  // name v100 and minute 33. Writes to one id are 40 apart, at least 13 minutes in their stamps,
  // and the last minute is 49, so every stamp is valid.
  for (int i = 0; i < 150; ++i) {
    ++pending;
    QJsonObject row{{"id", QString("p%1").arg(i % 40)},
                    {"user_id", a.id},
                    {"name", QString("v%1").arg(i)},
                    {"description", ""},
                    {"updated_at", QString("2030-01-01T00:%1:00Z").arg(i / 3, 2, 10, QChar('0'))}};
    // Nothing waits for the answer here. The callback holds references to the local counters, so
    // the test must not leave this scope before pending is back to 0.
    writers[i % writers.size()]->insert("decks", {row}, "id", [&](BackendResult r) {
      --pending;
      failed += !r.has_value();
    });
  }
  // Holds id and seq together, because having read an older version of a row does not count as
  // having read its last one.
  std::set<std::pair<QString, qint64>> seen;
  qint64 cursor = 0;
  // Reads up to 7 rows beyond the cursor and moves it to the highest seq met. If a page showed 13
  // and 15 and the row with 14 became visible only afterwards, the cursor would already stand at
  // 15 and that row would never be returned. This is the loss the test looks for.
  auto read_page = [&] {
    const QJsonArray page = rows_of(run([&](auto done) {
      reader->read(
          "decks",
          query({{"select", "id,seq"}, {"seq", QString("gt.%1").arg(cursor)}, {"order", "seq"}, {"limit", "7"}}), done);
    }));
    for (const auto& row : page) {
      const qint64 seq = row.toObject().value("seq").toInteger();
      seen.insert({row.toObject().value("id").toString(), seq});
      cursor = std::max(cursor, seq);
    }
    return page.size();
  };
  while (pending > 0) read_page();
  // Once all writes are answered, the remaining rows may still fill several pages, so reading goes
  // on until a page comes back empty.
  while (read_page() > 0) {
  }
  EXPECT_EQ(failed, 0);
  // Reads without cursor or limit, giving an independent list to hold the paged rows against.
  const QJsonArray final_rows = rows_of(run([&](auto done) {
    reader->read("decks", query({{"select", "id,seq"}}), done);
  }));
  EXPECT_EQ(final_rows.size(), 40);
  for (const auto& row : final_rows) {
    const std::pair<QString, qint64> key{row.toObject().value("id").toString(),
                                         row.toObject().value("seq").toInteger()};
    EXPECT_TRUE(seen.contains(key)) << key.first.toStdString() << " at " << key.second << " was passed unread";
  }
}

}  // namespace
}  // namespace travik::app::test
