// The friend graph's reads: ids go in filters of at most 200, one failed
// filter fails the read, and a lookup hands back what it found with why it
// found less.
#include "app/features/social/friend_graph_reads.h"

#include <gtest/gtest.h>

#include "tests/app/features/social/fake_rest_server.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::social {
namespace {

using test::Answer;
using test::FakeRestServer;

// The ids are random and so distinct, which lets the tests compare the size of a result keyed by
// id with the number asked for.
QList<QUuid> some_ids(int count) {
  QList<QUuid> ids;
  for (int i = 0; i < count; ++i) ids.push_back(QUuid::createUuid());
  return ids;
}

// The handles of the ids a read asks for: "in.(a,b,...)".
QByteArray handles_of(const QUrlQuery& query) {
  QJsonArray rows;
  const QString list = query.queryItemValue("user_id");
  // Cuts off the leading "in.(" and the closing bracket: "in.(a,b)" has 8 characters, so mid(4, 3)
  // leaves "a,b".
  for (const QString& id : list.mid(4, list.size() - 5).split(','))
    rows.append(QJsonObject{{"user_id", id}, {"handle", "h" + id.left(8)}});
  return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

class FriendGraphReadsTest : public ::testing::Test {
 protected:
  FriendGraphReadsTest() = default;

  // Turns the callback into a return value by running events until it fires. If it never does, the
  // expectation fails and an empty lookup is returned.
  Lookup<QHash<QUuid, HandleInfo>> handle_info(const QList<QUuid>& ids) {
    std::optional<Lookup<QHash<QUuid, HandleInfo>>> found;
    reads.handle_info(ids, [&](Lookup<QHash<QUuid, HandleInfo>> f) { found = std::move(f); });
    EXPECT_TRUE(FakeRestServer::wait_until([&] { return found.has_value(); }));
    return found.value_or(Lookup<QHash<QUuid, HandleInfo>>{});
  }

  // The order of these members matters: the server must be listening before its config, with the
  // port, is handed to the client, and the reads hold pointers to the client and the context.
  FakeRestServer server;
  app::BackendClient client{server.config()};
  QObject context;
  FriendGraphReads reads{&client, &context};
};

TEST_F(FriendGraphReadsTest, IdsGoInFiltersOfTwoHundredAndTheAnswersAreJoined) {
  server.answer = [](const QString& table, const QUrlQuery& query) {
    return table == "handles" ? Answer{200, handles_of(query)} : Answer{};
  };
  const QList<QUuid> ids = some_ids(450);
  const auto found = handle_info(ids);
  EXPECT_FALSE(found.failure);
  EXPECT_EQ(found.value.size(), 450);
  QList<int> handle_filters;
  for (const auto& read : server.reads) {
    // A filter holds one id more than it has commas. Other tables are skipped, since the lookup
    // reads more than handles.
    if (read.table == "handles") handle_filters.push_back(read.query.queryItemValue("user_id").count(',') + 1);
  }
  // Sorted because the requests may arrive in any order; 450 ids split into 200, 200 and 50.
  std::sort(handle_filters.begin(), handle_filters.end());
  EXPECT_EQ(handle_filters, (QList<int>{50, 200, 200}));
}

TEST_F(FriendGraphReadsTest, OneFailedFilterFailsTheWholeRead) {
  int handle_reads = 0;
  server.answer = [&](const QString& table, const QUrlQuery& query) {
    if (table != "handles") return Answer{};
    // 250 ids make two filters, and whichever arrives second gets the 503. The rows of the first
    // are then discarded, so the value is empty.
    return ++handle_reads == 2 ? Answer{503, "{}"} : Answer{200, handles_of(query)};
  };
  const auto found = handle_info(some_ids(250));
  ASSERT_TRUE(found.failure);
  EXPECT_EQ(found.failure->status, 503);
  EXPECT_TRUE(found.value.isEmpty());
}

// Unlike a failed handles filter, a failed profiles read leaves the value filled: all three ids
// come back along with the failure.
TEST_F(FriendGraphReadsTest, AFailedProfilesReadKeepsTheHandlesAndSaysWhy) {
  server.answer = [](const QString& table, const QUrlQuery& query) {
    if (table == "profiles") return Answer{500, "{}"};
    return table == "handles" ? Answer{200, handles_of(query)} : Answer{};
  };
  const auto found = handle_info(some_ids(3));
  ASSERT_TRUE(found.failure);
  EXPECT_EQ(found.value.size(), 3);
}

TEST_F(FriendGraphReadsTest, NoIdsAskNothing) {
  const auto found = handle_info({});
  EXPECT_FALSE(found.failure);
  std::optional<Lookup<StreakMap>> streaks;
  reads.friend_streaks("viewer", {}, [&](Lookup<StreakMap> s) { streaks = std::move(s); });
  // Checked without waiting, so with no ids the callback must run before friend_streaks() returns.
  ASSERT_TRUE(streaks);
  EXPECT_FALSE(streaks->failure);
  EXPECT_TRUE(server.reads.isEmpty());
}

}  // namespace
}  // namespace travik::features::social
