// Desktop search on a private session bus: the desktop's calls go over the
// bus to the provider, which answers from the deck list the indexer wrote.
#include "app/system/deck_search_provider.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMetaType>
#include <QFile>
#include <QTest>

#include "app/system/deck_search_index.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/scoped_data_home.h"
#include "widgets/shared/deck_list.h"
#include "widgets/shared/shared_defaults.h"

namespace travik::system {
namespace {

// Exercises desktop search end to end: the index writes these decks to the shared list, the
// provider reads that list when asked, and the test calls it over D-Bus from another connection.
// Result ids are the deck ids with "deck:" in front, and an id without that prefix or missing from
// the list is ignored. Callbacks on the fixture record opened decks and app launches and decide
// whether anything may be listed. Caller and provider share one thread, so replies are awaited
// with the event loop running.
const std::vector<IndexedDeck> kDecks = {
    {"d1", "Biology", "Cells and tissues", 12},
    {"d2", "Microbiology basics", "", 1},
    {"d3", "History", "", 0},
};

// The provider on a connection of its own, as its own process would be;
// the test calls it as the desktop does, from the default connection.
struct ProviderFixture : ::testing::Test {
  // The list type has to be registered before a GetResultMetas reply can be unpacked. The decks
  // are indexed before the provider goes on the bus, and a false result from index means it
  // succeeded.
  void SetUp() override {
    app::test::ensure_qt_application();
    qDBusRegisterMetaType<QList<QVariantMap>>();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    ASSERT_FALSE(index.index(kDecks));
    ASSERT_TRUE(provider.register_on(bus));
  }
  // Disconnecting only drops the name while the bus member still holds the connection, so the
  // object and the service name are given up explicitly for the next test to claim.
  void TearDown() override {
    bus.unregisterObject(kSearchProviderPath);
    bus.unregisterService(kSearchProviderService);
    QDBusConnection::disconnectFromBus("travik-test-search-provider");
  }

  // Without waiting on the bus: the provider answers on this thread.
  static QDBusPendingCall send(const QString& method, const QVariantList& arguments) {
    auto message =
        QDBusMessage::createMethodCall(kSearchProviderService, kSearchProviderPath, kSearchProviderInterface, method);
    message.setArguments(arguments);
    // A blocking call would stall here, since the provider could not run to answer it; waiting
    // with the event loop lets it do so.
    QDBusPendingCall reply = QDBusConnection::sessionBus().asyncCall(message);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, 10000)) << qPrintable(method);
    EXPECT_FALSE(reply.isError()) << qPrintable(reply.error().message());
    return reply;
  }
  template <class T>
  T call(const QString& method, const QVariantList& arguments) {
    return QDBusPendingReply<T>(send(method, arguments)).value();
  }
  void call_void(const QString& method, const QVariantList& arguments) { send(method, arguments); }
  // The inner braces make the whole term list one D-Bus argument instead of one argument per term.
  QStringList search(const QStringList& terms) { return call<QStringList>("GetInitialResultSet", {terms}); }

  testing::ScopedDataHome home;
  // home has to be declared first, as the index file's path is built from it.
  DeckSearchIndex index{home.path() + "/deck-search-index.json"};
  QStringList opened;
  int app_opened = 0;
  bool lock_open = true;
  DeckSearchProvider provider{{.open_deck = [this](const QString& id) { opened << id; },
                               .open_app = [this] { ++app_opened; },
                               .may_list = [this] { return lock_open; }}};
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "travik-test-search-provider");
};

TEST_F(ProviderFixture, TermsFindDecksByEveryWordOfTheirName) {
  struct Case {
    QStringList terms;
    QStringList results;
  };
  // Case is ignored and a term may match inside a word, so "bio" finds Biology and Microbiology
  // basics. All terms must match the same name: "BIO" with "basics" leaves only d2, and "bio" with
  // "history" leaves none. An empty term matches every deck.
  const std::vector<Case> cases = {
      {{"bio"}, {"deck:d1", "deck:d2"}}, {{"BIO", "basics"}, {"deck:d2"}},
      {{"history"}, {"deck:d3"}},        {{"chemistry"}, {}},
      {{"bio", "history"}, {}},          {{""}, {"deck:d1", "deck:d2", "deck:d3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(search(c.terms), c.results) << qPrintable(c.terms.join(' '));
}

TEST_F(ProviderFixture, ANarrowedSearchKeepsToThePreviousResults) {
  EXPECT_EQ(call<QStringList>("GetSubsearchResultSet", {QStringList{"deck:d1", "deck:d2"}, QStringList{"biology"}}),
            (QStringList{"deck:d1", "deck:d2"}));
  // Biology matches the term too, but it was not among the previous results and so stays out.
  EXPECT_EQ(call<QStringList>("GetSubsearchResultSet", {QStringList{"deck:d2"}, QStringList{"biology"}}),
            QStringList{"deck:d2"});
}

TEST_F(ProviderFixture, MetasGiveTheNameAndTheDueCountOfListedDecksOnly) {
  // Of the four ids, "deck:gone" is not in the list and "d1" lacks the prefix, so two metas come
  // back.
  const auto metas = call<QList<QVariantMap>>("GetResultMetas", {QStringList{"deck:d3", "deck:gone", "d1", "deck:d1"}});
  ASSERT_EQ(metas.size(), 2);
  // The list's order, not the request's.
  EXPECT_EQ(metas[0].value("id").toString(), "deck:d1");
  EXPECT_EQ(metas[0].value("name").toString(), "Biology");
  EXPECT_EQ(metas[0].value("description").toString(), "12 due");
  EXPECT_EQ(metas[1].value("id").toString(), "deck:d3");
  EXPECT_EQ(metas[1].value("description").toString(), "0 due");
}

TEST_F(ProviderFixture, ChoosingAResultOpensItsDeckAndNothingElse) {
  EXPECT_EQ(search({"bio"}).value(0), "deck:d1");
  // The timestamp is wrapped as uint because the method's signature asks for an unsigned value; a
  // bare 0 would be sent as a signed one.
  call_void("ActivateResult", {QString("deck:d1"), QStringList{"bio"}, QVariant::fromValue(uint(0))});
  call_void("ActivateResult", {QString("deck:gone"), QStringList{}, QVariant::fromValue(uint(0))});
  call_void("ActivateResult", {QString("d2"), QStringList{}, QVariant::fromValue(uint(0))});
  // The callback gets the deck id with its prefix removed, and the unknown and unprefixed ids
  // reach it not at all.
  EXPECT_EQ(opened, QStringList{"d1"});
  call_void("LaunchSearch", {QStringList{"bio"}, QVariant::fromValue(uint(0))});
  EXPECT_EQ(app_opened, 1);
}

TEST_F(ProviderFixture, ADeckDeletedSinceLeavesSearchAtTheNextIndexing) {
  // Indexing replaces the whole list, and the provider picks up the new one without being
  // registered again.
  ASSERT_FALSE(index.index({kDecks[1], kDecks[2]}));
  EXPECT_EQ(search({"bio"}), QStringList{"deck:d2"});
  ASSERT_FALSE(index.index({}));
  EXPECT_EQ(search({""}), QStringList{});
}

TEST_F(ProviderFixture, ADamagedOrOversizedListFindsNothingAndTheProviderStillAnswers) {
  const std::vector<QByteArray> lists = {
      QByteArray("[{\"id\":\"d1\",\"name\":\"Biology\""),  // cut short
      QByteArray(64, '[') + QByteArray(64, ']'),           // nested past any deck list
      "[{\"id\":\"d1\",\"name\":\"Biology\",\"dueCount\":\"12\"}]",
      "[\"" + QByteArray(2 * 1024 * 1024, 'b') + "\"]",  // 2 MiB
  };
  for (const auto& list : lists) {
    // This writes the raw bytes under the list's key, past the index, so the provider meets
    // content the index would not produce. In the third list only the type of dueCount is wrong,
    // and that is enough to lose the deck.
    ASSERT_TRUE(widgets::write_shared_value(widgets::kDeckListKey, list));
    EXPECT_EQ(search({"bio"}), QStringList{}) << list.left(40).constData();
    EXPECT_TRUE(call<QList<QVariantMap>>("GetResultMetas", {QStringList{"deck:d1"}}).isEmpty());
  }
}

// While Travik's app lock is shut, the desktop learns no deck name.
TEST_F(ProviderFixture, WhileTheLockIsShutNothingIsListed) {
  lock_open = false;
  EXPECT_EQ(search({""}), QStringList{});
  EXPECT_EQ(call<QStringList>("GetSubsearchResultSet", {QStringList{"deck:d1"}, QStringList{"bio"}}), QStringList{});
  EXPECT_TRUE(call<QList<QVariantMap>>("GetResultMetas", {QStringList{"deck:d1"}}).isEmpty());
  // The lock is asked at each call, so the same list shows again with no new indexing.
  lock_open = true;
  EXPECT_EQ(search({"bio"}), (QStringList{"deck:d1", "deck:d2"}));
}

TEST_F(ProviderFixture, ASecondProviderIsRefusedWhileOneServes) {
  DeckSearchProvider second{{}};
  // The second provider needs a connection of its own, because the bus refuses a name only to a
  // connection other than its owner.
  auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "travik-test-second-provider");
  EXPECT_FALSE(second.register_on(other));
  QDBusConnection::disconnectFromBus("travik-test-second-provider");
}

}  // namespace
}  // namespace travik::system
