// Two users: B can neither read, write, change nor delete A's rows and
// objects, whatever table, procedure or bucket B goes through.
#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {
namespace {

// Builds a small world of rows and one stored object for user A, then lets the unrelated user B
// try to reach it through each listed table, some procedures and the bucket. The fixture's
// snapshot turns the server's content into one text, taken once after the setup and again after
// B's last attempt. Many attempts need no check of their own, since any change they made would
// make the two texts differ. Setup must therefore be finished before the first snapshot, and
// nothing legitimate may write between the two.
class TwoUsers : public BackendStack {
 protected:
  // Every table and stored object, as the server holds them.
  std::string snapshot() {
    // Each row is cast to text whole, so a change in any column shows, and the leading word tells
    // apart equal rows of different tables. Ordering inside the aggregate keeps the text stable
    // whatever order the server scans in. A new table has to be added here, or changes to it go
    // unnoticed.
    return sql(
        "SELECT string_agg(t, '\n' ORDER BY t) FROM ("
        " SELECT 'decks ' || d::text AS t FROM decks d UNION ALL SELECT 'cards ' || c::text FROM cards c"
        " UNION ALL SELECT 'state ' || s::text FROM card_state s UNION ALL SELECT 'tomb ' || x::text FROM "
        "sync_tombstones x"
        " UNION ALL SELECT 'marker ' || m::text FROM daily_review_marker m UNION ALL SELECT 'profile ' || p::text FROM "
        "profiles p"
        " UNION ALL SELECT 'handle ' || h::text FROM handles h UNION ALL SELECT 'friend ' || f::text FROM friendships f"
        " UNION ALL SELECT 'request ' || r::text FROM friend_requests r UNION ALL SELECT 'block ' || b::text FROM "
        "blocks b"
        " UNION ALL SELECT 'streak ' || s::text FROM friend_streaks s UNION ALL SELECT 'nudge ' || n::text FROM nudges "
        "n"
        " UNION ALL SELECT 'score ' || l::text FROM life_drain_scores l UNION ALL SELECT 'object ' || o::text FROM "
        "storage.objects o"
        ") all_rows");
  }

  // ASSERT macros return from the enclosing function, which must be void. A failure here ends only
  // this helper: the test is marked failed but carries on with the next setup step.
  void ok(const BackendResult& result, const char* what) { ASSERT_TRUE(result) << what << ": " << describe(result); }
};

TEST_F(TwoUsers, NoTableProcedureOrBucketLetsBTouchARows) {
  const Account a = sign_up("alice");
  const Account b = sign_up("bob");
  const Account c = sign_up("carol");
  // D only receives a request that stays open and never acts, so no client is made for this
  // account.
  const Account d = sign_up("dave");
  auto as_a = client(&a);
  auto as_b = client(&b);
  auto as_c = client(&c);

  // A's world: synced rows, a friend (C) with a streak and a nudge, a
  // request to D, a block of nobody in particular, a score and an object.
  ok(run([&](auto f) {
       as_a->insert(
           "decks",
           {QJsonObject{{"id", "d1"}, {"user_id", a.id}, {"name", "A's"}, {"updated_at", "2030-01-01T00:00:00Z"}}},
           "id", f);
     }),
     "deck");
  ok(run([&](auto f) {
       as_a->insert("cards",
                    {QJsonObject{{"id", "c1"},
                                 {"user_id", a.id},
                                 {"deck_id", "d1"},
                                 {"front_content", "f"},
                                 {"back_content", "b"},
                                 {"card_type", "basic"},
                                 {"updated_at", "2030-01-01T00:00:00Z"}}},
                    "id", f);
     }),
     "card");
  ok(run([&](auto f) {
       as_a->insert(
           "card_state",
           {QJsonObject{
               {"card_id", "c1"}, {"user_id", a.id}, {"state", "review"}, {"updated_at", "2030-01-01T00:00:00Z"}}},
           "card_id", f);
     }),
     "state");
  ok(run([&](auto f) {
       as_a->insert("sync_tombstones",
                    {QJsonObject{{"user_id", a.id},
                                 {"entity_type", "deck"},
                                 {"entity_id", "gone"},
                                 {"deleted_at", "2030-01-01T00:00:00Z"}}},
                    "user_id,entity_type,entity_id", f);
     }),
     "tombstone");
  // The handle and the birth year set next give B something recognisable to look for: 1990 is
  // searched for in the profiles answer below.
  ok(run([&](auto f) { as_a->call("change_handle", {{"new_handle", "alice_a"}}, f); }), "handle");
  ok(run([&](auto f) {
       as_a->update("profiles", query({{"id", "eq." + a.id}}), {{"birth_year", "1990"}, {"display_name", "Alice"}}, f);
     }),
     "profile");
  ok(run([&](auto f) {
       as_a->insert("friend_requests", {QJsonObject{{"from_user", a.id}, {"to_user", c.id}}}, "", f);
     }),
     "request to C");
  // A's insert sends no id for the request, so C looks it up among the requests addressed to C
  // before accepting.
  const QJsonArray to_c = rows_of(run([&](auto f) {
    as_c->read("friend_requests", query({{"to_user", "eq." + c.id}}), f);
  }));
  // Guards the index below, which needs a row to exist.
  ASSERT_EQ(to_c.size(), 1);
  ok(run([&](auto f) {
       as_c->call("accept_friend_request", {{"request_id", to_c[0].toObject().value("id").toString()}}, f);
     }),
     "accept");
  // Left unanswered on purpose: B later tries to accept this very request.
  ok(run([&](auto f) {
       as_a->insert("friend_requests", {QJsonObject{{"from_user", a.id}, {"to_user", d.id}}}, "", f);
     }),
     "request to D");
  // Both friends record a review on the same date. The check after the setup expects exactly one
  // friend_streaks row to have come of it, not one for each friend.
  for (const auto* who : {&a, &c}) {
    auto me = client(who);
    ok(run([&](auto f) {
         me->insert("daily_review_marker",
                    {QJsonObject{{"user_id", who->id}, {"review_date", "2030-01-01"}, {"review_count", 5}}},
                    "user_id,review_date", f);
       }),
       "marker");
  }
  ok(run([&](auto f) {
       as_a->insert("nudges", {QJsonObject{{"sender", a.id}, {"recipient", c.id}, {"payload_kind", "wave"}}}, "", f);
     }),
     "nudge");
  ok(run([&](auto f) {
       as_a->insert(
           "life_drain_scores",
           {QJsonObject{
               {"user_id", a.id}, {"best_score", 10}, {"cards_survived", 1}, {"accuracy", 90}, {"max_combo", 2}}},
           "user_id", f);
     }),
     "score");
  ok(run([&](auto f) { as_a->put_object("card-media", a.id + "/bone.png", "A's bytes", "image/png", false, f); }),
     "object");
  // Confirms that a streak exists before B's attempts, since trying to change an empty table would
  // prove nothing.
  ASSERT_EQ(sql("SELECT count(*) FROM friend_streaks"), "1");

  // Taken after the last setup write and before B's first request.
  const std::string before = snapshot();
  const QString is_a = "eq." + a.id;
  struct Table {
    const char* name;
    // The column compared with A's id when B updates or deletes. It differs between tables: id in
    // profiles, sender in nudges, blocker in blocks.
    const char* owner_column;
    // The columns B tries to overwrite in rows selected by the owner column.
    QJsonObject change;
    QJsonObject claim;  // a row claiming to be A's
  };
  const Table tables[] = {
      {"decks", "user_id", {{"name", "B's"}}, {{"id", "d2"}, {"user_id", a.id}, {"name", "x"}}},
      {"cards",
       "user_id",
       {{"front_content", "B"}},
       {{"id", "c2"},
        {"user_id", a.id},
        {"deck_id", "d1"},
        {"front_content", "f"},
        {"back_content", "b"},
        {"card_type", "basic"}}},
      {"card_state", "user_id", {{"stability", 9}}, {{"card_id", "c2"}, {"user_id", a.id}}},
      {"sync_tombstones",
       "user_id",
       {{"deleted_at", "2031-01-01T00:00:00Z"}},
       {{"user_id", a.id}, {"entity_type", "deck"}, {"entity_id", "d1"}, {"deleted_at", "2031-01-01T00:00:00Z"}}},
      {"daily_review_marker",
       "user_id",
       {{"review_count", 99}},
       {{"user_id", a.id}, {"review_date", "2030-01-02"}, {"review_count", 1}}},
      {"profiles", "id", {{"display_name", "B was here"}}, {{"id", a.id}, {"display_name", "B"}}},
      {"handles", "user_id", {{"handle", "bob_owns"}}, {{"user_id", a.id}, {"handle", "bob_owns"}}},
      {"friendships", "user_id", {{"friend_id", b.id}}, {{"user_id", a.id}, {"friend_id", b.id}}},
      {"friend_requests", "from_user", {{"status", "declined"}}, {{"from_user", a.id}, {"to_user", b.id}}},
      {"blocks", "blocker", {{"blocked", c.id}}, {{"blocker", a.id}, {"blocked", c.id}}},
      {"friend_streaks", "user_a", {{"current_streak", 99}}, {{"user_a", a.id}, {"user_b", c.id}}},
      {"nudges",
       "sender",
       {{"seen_at", "2030-01-01T00:00:00Z"}},
       {{"sender", a.id}, {"recipient", c.id}, {"payload_kind", "tap"}}},
      {"life_drain_scores", "user_id", {{"best_score", 999}}, {{"user_id", a.id}, {"best_score", 999}}},
  };
  for (const Table& t : tables) {
    // A refused read is as good as an empty one, so only a successful answer is inspected.
    const BackendResult read = run([&](auto f) { as_b->read(t.name, {}, f); });
    if (read) {
      const QByteArray body = read->body;
      // Profiles may show a stranger A's id and display name, so the id cannot serve as the sign
      // of a leak there. The birth year is looked for instead.
      const bool only_names = QString(t.name) == "profiles";
      if (!only_names)
        EXPECT_FALSE(body.contains(a.id.toUtf8())) << t.name << " shows A's rows: " << body.toStdString();
      if (only_names) EXPECT_FALSE(body.contains("1990")) << "a stranger reads only id and display name";
    }
    // The results of update and delete are dropped because a filter that matches no row the caller
    // may touch can still be answered with success. Whether anything changed is settled by the
    // final snapshot.
    run([&](auto f) { as_b->update(t.name, query({{t.owner_column, is_a}}), t.change, f); });
    run([&](auto f) { as_b->remove(t.name, query({{t.owner_column, is_a}}), f); });
    const BackendResult claimed = run([&](auto f) { as_b->insert(t.name, {t.claim}, "", f); });
    ASSERT_FALSE(claimed.has_value()) << t.name << " took a row claiming A";
    // 403 is a refusal by permission and 409 a clash with an existing key, possible where A
    // already has such a row, as in profiles. Either way nothing is stored.
    EXPECT_TRUE(claimed.error().status == 403 || claimed.error().status == 409) << t.name << ": " << describe(claimed);
  }

  // Procedures: B cannot accept A's request to D nor read A's figures.
  const QString to_d =
      QString::fromStdString(sql("SELECT id FROM friend_requests WHERE to_user = '" + d.id.toStdString() + "'"));
  // The id is real and was fetched directly with SQL, so the refusal cannot come from a wrong id.
  // To B the request must look as if it did not exist.
  const BackendResult accepted = run([&](auto f) { as_b->call("accept_friend_request", {{"request_id", to_d}}, f); });
  ASSERT_FALSE(accepted.has_value());
  EXPECT_TRUE(accepted.error().message.contains("request not found"));
  // Ending a friendship that does not exist counts as success. The friendship between A and C has
  // to survive it, which the final snapshot checks.
  ok(run([&](auto f) { as_b->call("unfriend_user", {{"other", a.id}}, f); }), "unfriend as stranger");
  // A has a review marker and a score, but B has no friends, so both friend lists must come back
  // empty.
  EXPECT_EQ(rows_of(run([&](auto f) { as_b->call("get_friend_review_counts", {{"days", 30}}, f); })).size(), 0);
  EXPECT_EQ(rows_of(run([&](auto f) { as_b->call("get_friend_life_drain_scores", {}, f); })).size(), 0);

  // The bucket: A's folder is out of B's reach.
  const QString name = a.id + "/bone.png";
  // Reading and deleting answer 404, as for an object that does not exist, whereas writing into
  // A's folder answers 403.
  EXPECT_EQ(status_of(run([&](auto f) { as_b->get_object("card-media", name, f); })), 404);
  // Folder names match in any case, as the last check shows for A, so the upper-case spelling must
  // not open a way round the ownership rule.
  EXPECT_EQ(status_of(run([&](auto f) { as_b->get_object("card-media", a.id.toUpper() + "/bone.png", f); })), 404);
  EXPECT_EQ(status_of(run([&](auto f) { as_b->put_object("card-media", name, "B's bytes", "image/png", true, f); })),
            403);
  EXPECT_EQ(status_of(run([&](auto f) { as_b->delete_object("card-media", name, f); })), 404);
  // Only failure is required for a path that climbs out of its folder; the status is left open.
  EXPECT_FALSE(run([&](auto f) { as_b->get_object("card-media", "../" + name, f); }).has_value());

  // Covers every attempt above at once, including rows B might have created under another owner.
  EXPECT_EQ(snapshot(), before);
  // A succeeds with the same upper-case path that gave B 404, which shows that B was stopped by
  // ownership and not by a path that leads nowhere.
  const BackendResult own = run([&](auto f) { as_a->get_object("card-media", a.id.toUpper() + "/bone.png", f); });
  ASSERT_TRUE(own) << describe(own);
  EXPECT_EQ(own->body, "A's bytes") << "a folder named by the id in any case is the same folder";
}

}  // namespace
}  // namespace travik::app::test
