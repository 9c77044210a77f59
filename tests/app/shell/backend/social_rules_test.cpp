// Friends, requests, blocks, handles, nudges, streaks and scores: the rules
// the server keeps, and refusals carrying the codes and texts the friend
// screens map.
#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {
namespace {

// Each test acts through a client of the account concerned, so the server judges the caller, while
// sql() builds states and counts rows directly in the database.
class SocialRules : public BackendStack {
 protected:
  // The outcome is returned instead of asserted, so the same helper serves the requests that must
  // succeed and those that must be refused.
  BackendResult request(const Account& from, const Account& to) {
    auto c = client(&from);
    return run([&](auto f) {
      c->insert("friend_requests", {QJsonObject{{"from_user", from.id}, {"to_user", to.id}}}, "", f);
    });
  }

  // The request is sent as a and accepted as b, who first has to read the pending row to learn its
  // id. A failed ASSERT here leaves only this helper: the calling test runs on without the
  // friendship.
  void befriend(const Account& a, const Account& b) {
    ASSERT_TRUE(request(a, b));
    auto c = client(&b);
    const QJsonArray pending = rows_of(run([&](auto f) {
      c->read("friend_requests",
              query({{"to_user", "eq." + b.id}, {"from_user", "eq." + a.id}, {"status", "eq.pending"}}), f);
    }));
    ASSERT_EQ(pending.size(), 1);
    ASSERT_TRUE(run([&](auto f) {
      c->call("accept_friend_request", {{"request_id", pending[0].toObject().value("id")}}, f);
    }));
  }

  // The birth year is stored as text and counted back from the database's own clock, so the
  // account stays a minor whenever the test runs: in 2030 it becomes 2018, an age of 11 or 12.
  void make_minor(const Account& who) {
    sql("UPDATE profiles SET birth_year = (extract(year FROM now())::int - 12)::text WHERE id = '" +
        who.id.toStdString() + "'");
  }

  // The code must match exactly, but the message is lower-cased before the search, so the expected
  // text has to be given in lower case. The first check is an ASSERT because an error may be read
  // only from a result that holds no value.
  static void expect_refused(const BackendResult& result, const QString& code, const QString& text, const char* what) {
    ASSERT_FALSE(result.has_value()) << what;
    EXPECT_EQ(result.error().code, code) << what << ": " << describe(result);
    EXPECT_TRUE(result.error().message.toLower().contains(text)) << what << ": " << describe(result);
  }
};

TEST_F(SocialRules, RefusalsCarryTheCodesAndTextsTheScreensMap) {
  const Account a = sign_up(), b = sign_up(), blocker = sign_up(), minor = sign_up(), stranger = sign_up();
  auto as_a = client(&a);
  auto as_blocker = client(&blocker);
  // The cases below rest on this state: a's request to b is pending, and blocker has blocked a.
  ASSERT_TRUE(request(a, b));
  ASSERT_TRUE(run([&](auto f) { as_blocker->call("block_user", {{"target", a.id}}, f); }));
  make_minor(minor);
  auto as_minor = client(&minor);

  struct Case {
    const char* what;
    BackendResult result;
    QString code;
    QString text;
  };
  // The calls run while the array is being filled, from top to bottom, and all of them finish
  // before the first result is checked. A call that wrongly succeeded could therefore change what
  // the later ones meet.
  const Case cases[] = {
      {"a second pending request", request(a, b), "23505", ""},
      {"the pending request the other way", request(b, a), "23505", ""},
      {"a request to someone who blocked you", request(a, blocker), "42501", "row-level security"},
      {"a request from the one who blocked", request(blocker, a), "42501", "row-level security"},
      {"a request to a minor", request(a, minor), "42501", "row-level security"},
      {"a minor's search", run([&](auto f) {
         as_minor->call("search_users_by_handle", {{"query", "user"}}, f);
       }),
       "42501", ""},
      {"a nudge to a stranger", run([&](auto f) {
         as_a->insert("nudges", {QJsonObject{{"sender", a.id}, {"recipient", stranger.id}, {"payload_kind", "tap"}}},
                      "", f);
       }),
       "42501", ""},
      {"a handle of the wrong form", run([&](auto f) {
         as_a->call("change_handle", {{"new_handle", "ab"}}, f);
       }),
       "22023", "invalid handle format"},
      {"accepting a request that is not there", run([&](auto f) {
         as_a->call("accept_friend_request", {{"request_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}, f);
       }),
       "P0002", "request not found"},
      {"blocking oneself", run([&](auto f) {
         as_a->call("block_user", {{"target", a.id}}, f);
       }),
       "P0001", "cannot block self"},
  };
  for (const Case& c : cases) expect_refused(c.result, c.code, c.text, c.what);

  // Handles: unique whatever the case, then once per 30 days (the generated one is exempt).
  ASSERT_TRUE(run([&](auto f) { as_a->call("change_handle", {{"new_handle", "Tibia"}}, f); }));
  auto as_b = client(&b);
  expect_refused(run([&](auto f) {
                   as_b->call("change_handle", {{"new_handle", "tibia"}}, f);
                 }),
                 "23505", "", "a taken handle");
  expect_refused(run([&](auto f) {
                   as_a->call("change_handle", {{"new_handle", "Fibula"}}, f);
                 }),
                 "P0001", "30 days", "a second change within 30 days");

  // 50 requests a day.
  sql("INSERT INTO auth.users (email) SELECT 'bulk' || g || '@example.org' FROM generate_series(1, 49) g");
  // Together with a's request to b from the start, these 49 make 50. The refused requests left no
  // rows to count.
  sql("INSERT INTO friend_requests (from_user, to_user) SELECT '" + a.id.toStdString() +
      "', id FROM auth.users WHERE email LIKE 'bulk%'");
  // The stranger has had no request from a yet, so a pending duplicate cannot be the reason for
  // this refusal.
  expect_refused(request(a, stranger), "P0001", "friend request limit", "the 51st request of the day");
}

// One long story whose stages build on each other: the nudges, streak and scores need the
// friendship, and the block that ends it has to come last.
TEST_F(SocialRules, AcceptBlockUnfriendNudgeAndStreaks) {
  const Account a = sign_up(), b = sign_up(), c = sign_up();
  befriend(a, b);
  // The count spans the whole table, so it holds only if the database has no friendships from
  // elsewhere.
  EXPECT_EQ(sql("SELECT count(*) FROM friendships"), "2") << "accepting writes both rows";
  auto as_a = client(&a);
  auto as_b = client(&b);
  // The read has no filter on the user, yet one of the two rows comes back: a sees only the row of
  // their own side.
  const QJsonArray friends = rows_of(run([&](auto f) {
    as_a->read("friendships", query({{"select", "friend_id"}}), f);
  }));
  ASSERT_EQ(friends.size(), 1);
  EXPECT_EQ(friends[0].toObject().value("friend_id").toString(), b.id);
  EXPECT_EQ(rows_of(run([&](auto f) {
              as_a->read("handles", query({{"user_id", "eq." + b.id}}), f);
            })).size(),
            1)
      << "a friend's handle is visible";
  EXPECT_EQ(rows_of(run([&](auto f) {
              as_a->read("handles", query({{"user_id", "eq." + c.id}}), f);
            })).size(),
            0)
      << "a stranger's is not";

  // One nudge a pair and day; the recipient marks it seen.
  const QJsonObject nudge{{"sender", a.id}, {"recipient", b.id}, {"payload_kind", "cheer"}};
  ASSERT_TRUE(run([&](auto f) { as_a->insert("nudges", {nudge}, "", f); }));
  expect_refused(run([&](auto f) { as_a->insert("nudges", {nudge}, "", f); }), "23505", "", "a second nudge today");
  const QJsonArray received = rows_of(run([&](auto f) {
    as_b->update("nudges", query({{"recipient", "eq." + b.id}}), {{"seen_at", "2030-01-01T00:00:00.000Z"}}, f, true);
  }));
  ASSERT_EQ(received.size(), 1);
  for (const char* key : {"id", "sender", "recipient", "sent_on", "payload_kind", "created_at", "seen_at"})
    EXPECT_TRUE(received[0].toObject().value(key).isString()) << key;
  // The sender's attempt shows up as an empty list of changed rows, not as an error code.
  EXPECT_TRUE(
      rows_of(run([&](auto f) {
        as_a->update("nudges", query({{"sender", "eq." + a.id}}), {{"seen_at", "2030-01-02T00:00:00Z"}}, f, true);
      })).isEmpty())
      << "only the recipient marks a nudge seen";

  // Streaks: consecutive days on which both reviewed.
  auto marker = [&](const Account& who, const char* day) {
    auto me = client(&who);
    ASSERT_TRUE(run([&](auto f) {
      me->insert("daily_review_marker", {QJsonObject{{"user_id", who.id}, {"review_date", day}, {"review_count", 4}}},
                 "user_id,review_date", f);
    }));
  };
  for (const char* day : {"2030-01-01", "2030-01-02", "2030-01-03"}) marker(a, day);
  for (const char* day : {"2030-01-02", "2030-01-03", "2030-01-05"}) marker(b, day);
  // Here a completes a day that b had marked first, the reverse of 2 and 3 January, so the streak
  // must follow a write from either side.
  marker(a, "2030-01-05");
  const QJsonArray streak = rows_of(run([&](auto f) {
    as_a->read("friend_streaks", query({{"select", "user_a,user_b,current_streak,longest_streak"}}), f);
  }));
  // Both marked the 2nd, 3rd and 5th. The 2nd and 3rd make a run of 2, the longest; the gap on the
  // 4th starts a new run, so the current one is 1. The 1st counts for nothing, as only a marked
  // it.
  ASSERT_EQ(streak.size(), 1);
  EXPECT_EQ(streak[0].toObject().value("current_streak").toInt(), 1);
  EXPECT_EQ(streak[0].toObject().value("longest_streak").toInt(), 2);

  // Life drain keeps the better run.
  for (int score : {40, 25}) {
    ASSERT_TRUE(run([&](auto f) {
      as_b->insert(
          "life_drain_scores",
          {QJsonObject{
              {"user_id", b.id}, {"best_score", score}, {"cards_survived", 3}, {"accuracy", 80}, {"max_combo", 5}}},
          "user_id", f);
    }));
  }
  const QJsonArray board = rows_of(run([&](auto f) { as_a->call("get_friend_life_drain_scores", {}, f); }));
  ASSERT_EQ(board.size(), 1);
  EXPECT_EQ(board[0].toObject().value("best_score").toInt(), 40);
  for (const char* key : {"user_id", "handle"}) EXPECT_TRUE(board[0].toObject().value(key).isString()) << key;

  // Blocking ends the friendship, the streak and requests both ways.
  ASSERT_TRUE(request(c, a));
  ASSERT_TRUE(run([&](auto f) { as_a->call("block_user", {{"target", b.id}}, f); }));
  EXPECT_EQ(sql("SELECT count(*) FROM friendships"), "0");
  EXPECT_EQ(sql("SELECT count(*) FROM friend_streaks"), "0");
  EXPECT_EQ(sql("SELECT count(*) FROM friend_requests WHERE '" + b.id.toStdString() + "' IN (from_user, to_user)"),
            "0");
  EXPECT_EQ(sql("SELECT count(*) FROM friend_requests"), "1") << "others' requests stay";
  // The friendship is already gone here, so it cannot be what keeps the handle visible.
  EXPECT_EQ(rows_of(run([&](auto f) {
              as_a->read("handles", query({{"user_id", "eq." + b.id}}), f);
            })).size(),
            1)
      << "the handle of someone one blocked stays visible";
}

TEST_F(SocialRules, ReviewCountsCoverTheAskedDaysAndToday) {
  const Account a = sign_up(), b = sign_up();
  befriend(a, b);
  // Ten UTC days, from today (g = 0, count 10) back to nine days ago (g = 9, count 19).
  sql("INSERT INTO daily_review_marker (user_id, review_date, review_count) SELECT '" + b.id.toStdString() +
      "', (now() AT TIME ZONE 'UTC')::date - g, 10 + g FROM generate_series(0, 9) g");
  auto as_a = client(&a);
  const QJsonArray counts = rows_of(run([&](auto f) { as_a->call("get_friend_review_counts", {{"days", 7}}, f); }));
  // Asking for 7 days gives today and the 7 days before it, g = 0 to 7. The two oldest markers
  // stay out, and a has none of their own.
  EXPECT_EQ(counts.size(), 8);
  for (const auto& row : counts) {
    EXPECT_EQ(row.toObject().value("user_id").toString(), b.id);
    // A plain date such as 2030-01-02 has ten characters; a time of day would make it longer.
    EXPECT_EQ(row.toObject().value("review_date").toString().size(), 10);
    EXPECT_TRUE(row.toObject().value("review_count").isDouble());
  }
}

TEST_F(SocialRules, SearchFindsHandlePrefixesOnly) {
  const Account me = sign_up(), blocked = sign_up(), minor = sign_up();
  // 25 accounts, more than the 20 hits a search may return, so that the limit takes effect.
  sql("INSERT INTO auth.users (email) SELECT 'many' || g || '@example.org' FROM generate_series(1, 25) g");
  sql("UPDATE handles SET handle = 'bone_' || substr(user_id::text, 1, 8), generated = false WHERE user_id IN "
      "(SELECT id FROM auth.users WHERE email LIKE 'many%')");
  sql("UPDATE handles SET handle = 'boneXblocked' WHERE user_id = '" + blocked.id.toStdString() + "'");
  sql("UPDATE handles SET handle = 'bone_minor' WHERE user_id = '" + minor.id.toStdString() + "'");
  // The searcher's own handle is the only one that literally starts with b_, which the search for
  // that text below depends on.
  sql("UPDATE handles SET handle = 'b_x' WHERE user_id = '" + me.id.toStdString() + "'");
  make_minor(minor);
  auto as_me = client(&me);
  ASSERT_TRUE(run([&](auto f) { as_me->call("block_user", {{"target", blocked.id}}, f); }));

  auto search = [&](const QString& text) {
    QStringList handles;
    for (const auto& row : rows_of(run([&](auto f) { as_me->call("search_users_by_handle", {{"query", text}}, f); })))
      handles << row.toObject().value("handle").toString();
    return handles;
  };
  // The stored handles begin with a lower-case bone, so the capitals also show that case is
  // ignored.
  const QStringList bones = search("BONE");
  EXPECT_EQ(bones.size(), 20) << "at most 20 hits";
  EXPECT_FALSE(bones.contains("boneXblocked"));
  EXPECT_FALSE(bones.contains("bone_minor"));
  EXPECT_TRUE(search("bone%").isEmpty()) << "a wildcard is a plain character";
  // Were the underscore a wildcard for one character, b_ would match every handle starting with
  // bone and the list would not be empty.
  EXPECT_TRUE(search("b_").isEmpty()) << "nobody but me starts with b_, and I am left out";
  EXPECT_EQ(search("x").size(), 0) << "fewer than 2 characters find nothing";
}

}  // namespace
}  // namespace travik::app::test
