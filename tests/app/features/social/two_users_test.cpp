// Two people, each with their own friend services, against the local
// backend: finding, asking, accepting, nudging, declining, unfriending and
// blocking reach the other side through the live channels with no reload;
// the handle rules and the age rule hold; a third person sees none of it.
#include "app/ui/toasts/nudge_toast_relay.h"
#include "app/features/social/social_variants.h"
#include "tests/app/features/social/social_stack.h"

namespace travik::features::social::test {
namespace {

using K = FriendGraphErrorKind;

class TwoUsers : public SocialStack {
 protected:
  // Gives `who` the handle `handle` (a generated handle may change at once).
  void name(Person& who, const QString& handle) {
    EXPECT_EQ(change([&](auto done) { who.graph->change_handle(handle, done); }), std::nullopt);
    EXPECT_EQ(who.graph->my_handle(), handle);
  }

  QList<SearchResult> find(Person& who, const QString& query) {
    auto found = outcome_of<std::expected<QList<SearchResult>, FriendGraphError>>(
        [&](auto done) { who.graph->search_users(query, done); });
    EXPECT_TRUE(found.has_value());
    return found.value_or(QList<SearchResult>{});
  }

  static QString text_of(const std::optional<FriendGraphError>& error) { return error ? error->text() : "none"; }
};

TEST_F(TwoUsers, AFindsBAsksAndBothListsFillLiveThenNudgesReachTheToast) {
  auto a = person("a"), b = person("b");
  const QString a_handle = "amy_" + a->account.id.left(6), b_handle = "bea_" + b->account.id.left(6);
  name(*a, a_handle);
  name(*b, b_handle);

  // A finds B by a part of the handle, with spaces around it.
  const QList<SearchResult> hits = find(*a, "  " + b_handle.left(8) + " ");
  ASSERT_EQ(hits.size(), 1);
  EXPECT_EQ(hits[0].id, b->id());
  EXPECT_EQ(hits[0].handle, b_handle);

  // The request reaches B's pending list through the channel alone.
  ASSERT_EQ(change([&](auto done) { a->graph->send_request(b->id(), done); }), std::nullopt);
  wait_until([&] { return !b->graph->incoming_requests().isEmpty(); });
  ASSERT_EQ(b->graph->incoming_requests().size(), 1);
  EXPECT_EQ(b->graph->incoming_requests()[0].from_user, a->id());
  EXPECT_EQ(b->graph->incoming_requests()[0].from_handle, a_handle);

  // Asking again is refused at once, with its own text.
  const auto again = change([&](auto done) { a->graph->send_request(b->id(), done); });
  EXPECT_EQ(text_of(again), "You've already sent this person a request.");

  // B accepts; both friend lists fill, A's through the channel.
  ASSERT_EQ(change([&](auto done) {
              b->graph->respond(b->graph->incoming_requests()[0].id, FriendRequestResponse::accept, done);
            }),
            std::nullopt);
  EXPECT_TRUE(b->graph->incoming_requests().isEmpty());
  wait_until([&] { return a->graph->friends().size() == 1; });
  ASSERT_EQ(a->graph->friends().size(), 1);
  EXPECT_EQ(a->graph->friends()[0].handle, b_handle);
  ASSERT_EQ(b->graph->friends().size(), 1);
  EXPECT_EQ(b->graph->friends()[0].id, a->id());

  // A's relay is bound to A's nudges and friends, as the window binds it.
  ui::NudgeToastRelay relay([](int) { return 0; });
  auto bind = [&] {
    relay.set_nudges(variants_of(a->graph->incoming_nudges()));
    relay.set_friends(variants_of(a->graph->friends()));
  };
  QObject::connect(a->graph.get(), &FriendGraphService::incomingNudgesChanged, &relay, bind);
  bind();
  relay.set_active(true);
  QSignalSpy presented(&relay, &ui::NudgeToastRelay::presented);

  // B nudges A once a day.
  EXPECT_EQ(
      outcome_of<std::optional<NudgeError>>([&](auto done) { b->graph->send_nudge(a->id(), NudgeKind::wave, done); }),
      std::nullopt);
  const auto second =
      outcome_of<std::optional<NudgeError>>([&](auto done) { b->graph->send_nudge(a->id(), NudgeKind::tap, done); });
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->text(), "You already nudged @" + a_handle + " today.");

  wait_until([&] { return !presented.isEmpty(); });
  ASSERT_EQ(presented.size(), 1);
  const QVariantMap toast = presented[0][0].toMap();
  EXPECT_TRUE(toast.value("message").toString().contains(b_handle)) << toast.value("message").toString().toStdString();
  ASSERT_EQ(a->graph->incoming_nudges().size(), 1);
  EXPECT_EQ(a->graph->incoming_nudges()[0].sender, b->id());
  EXPECT_EQ(a->graph->incoming_nudges()[0].payload_kind, NudgeKind::wave);

  // Marking it seen keeps it listed, seen.
  bool marked = false;
  a->graph->mark_nudge_seen(a->graph->incoming_nudges()[0].id, [&](bool ok) { marked = ok; });
  wait_until([&] { return marked; });
  ASSERT_TRUE(marked);
  EXPECT_TRUE(a->graph->incoming_nudges()[0].seen_at.has_value());
}

TEST_F(TwoUsers, DeclineUnfriendAndBlockReachBothSidesLive) {
  auto a = person("a"), b = person("b");

  // Declined: B's pending list empties; A may ask again later.
  ASSERT_EQ(change([&](auto done) { a->graph->send_request(b->id(), done); }), std::nullopt);
  wait_until([&] { return b->graph->incoming_requests().size() == 1; });
  ASSERT_EQ(b->graph->incoming_requests().size(), 1);
  ASSERT_EQ(change([&](auto done) {
              b->graph->respond(b->graph->incoming_requests()[0].id, FriendRequestResponse::decline, done);
            }),
            std::nullopt);
  EXPECT_TRUE(b->graph->incoming_requests().isEmpty());
  EXPECT_EQ(sql("SELECT status FROM friend_requests"), "declined");

  // Unfriended by A: B's list empties with no reload on B's side.
  befriend(*a, *b);
  ASSERT_EQ(change([&](auto done) { a->graph->unfriend(b->id(), done); }), std::nullopt);
  EXPECT_TRUE(a->graph->friends().isEmpty());
  wait_until([&] { return b->graph->friends().isEmpty(); });
  EXPECT_TRUE(b->graph->friends().isEmpty());

  // Blocked by B: A's list empties live, B's blocked list names A, and A
  // can no longer ask.
  befriend(*a, *b);
  ASSERT_EQ(change([&](auto done) { b->graph->block(a->id(), done); }), std::nullopt);
  EXPECT_TRUE(b->graph->friends().isEmpty());
  ASSERT_EQ(b->graph->blocked_users().size(), 1);
  EXPECT_EQ(b->graph->blocked_users()[0].id, a->id());
  wait_until([&] { return a->graph->friends().isEmpty(); });
  EXPECT_TRUE(a->graph->friends().isEmpty());
  const auto refused = change([&](auto done) { a->graph->send_request(b->id(), done); });
  EXPECT_EQ(text_of(refused), "You can't add this person right now.");
  // Nobody can block themselves.
  EXPECT_EQ(text_of(change([&](auto done) { b->graph->block(b->id(), done); })), "You can't block yourself.");
}

// B studies twice in a day: each new count reaches A's board live (a
// stranger hears nothing), with no reload of the tab.
TEST_F(TwoUsers, AFriendsNewReviewCountsReachTheBoardLive) {
  auto a = person("ana"), b = person("bo"), c = person("cy");
  befriend(*a, *b);
  int a_heard = 0, c_heard = 0;
  QObject::connect(a->graph.get(), &FriendGraphService::friendReviewsChanged, [&] { ++a_heard; });
  QObject::connect(c->graph.get(), &FriendGraphService::friendReviewsChanged, [&] { ++c_heard; });
  const auto mark = [&](int count) {
    const QJsonObject row{{"user_id", b->account.id}, {"review_date", "2026-12-18"}, {"review_count", count}};
    ASSERT_TRUE(run(
        [&](auto done) { b->client->insert("daily_review_marker", QJsonArray{row}, "user_id,review_date", done); }));
  };
  mark(5);
  wait_until([&] { return a_heard >= 1; });
  EXPECT_GE(a_heard, 1);
  const int after_first = a_heard;
  mark(6);
  wait_until([&] { return a_heard > after_first; });
  EXPECT_GT(a_heard, after_first) << "a changed count is heard too";
  EXPECT_EQ(c_heard, 0);
}

TEST_F(TwoUsers, HandleRulesHold) {
  auto a = person("a"), b = person("b");
  const QString taken = "tkn_" + b->account.id.left(6);
  name(*b, taken);
  struct Case {
    QString wanted;
    const char* text;
  };
  const Case cases[] = {
      {"a!", "Handles use 3\u201324 letters, numbers, or underscores."},
      {"ab", "Handles use 3\u201324 letters, numbers, or underscores."},
      {taken.toUpper(), "That handle is already taken. Pick a different one."},
  };
  for (const Case& c : cases) {
    const auto error = change([&](auto done) { a->graph->change_handle(c.wanted, done); });
    EXPECT_EQ(text_of(error), QString::fromUtf8(c.text)) << c.wanted.toStdString();
  }
  // The first chosen handle is kept for 30 days.
  name(*a, "first_" + a->account.id.left(6));
  const auto soon = change([&](auto done) { a->graph->change_handle("second_" + a->account.id.left(6), done); });
  EXPECT_EQ(text_of(soon), "You can only change your handle once every 30 days.");
  EXPECT_EQ(a->graph->my_handle(), "first_" + a->account.id.left(6));
}

TEST_F(TwoUsers, AThirdPersonSeesNoneOfIt) {
  auto a = person("a"), b = person("b"), c = person("c");
  befriend(*a, *b);
  ASSERT_EQ(
      outcome_of<std::optional<NudgeError>>([&](auto done) { a->graph->send_nudge(b->id(), NudgeKind::cheer, done); }),
      std::nullopt);
  ASSERT_EQ(change([&](auto done) { b->graph->block(a->id(), done); }), std::nullopt);
  wait_until([&] { return a->graph->friends().isEmpty(); });

  // Everything C can read, directly or through the services, is empty.
  c->graph->refresh_all();
  wait_until([] { return false; }, 500);
  EXPECT_TRUE(c->graph->friends().isEmpty());
  EXPECT_TRUE(c->graph->incoming_requests().isEmpty());
  EXPECT_TRUE(c->graph->blocked_users().isEmpty());
  EXPECT_TRUE(c->graph->incoming_nudges().isEmpty());
  for (const char* table : {"friend_requests", "blocks", "nudges", "friendships", "friend_streaks"}) {
    const QJsonArray rows = rows_of(run([&](auto done) { c->client->read(table, {}, done); }));
    EXPECT_TRUE(rows.isEmpty()) << table;
  }
  // Nor can C nudge or block-by-proxy: a nudge to a stranger is refused.
  const auto nudge =
      outcome_of<std::optional<NudgeError>>([&](auto done) { c->graph->send_nudge(a->id(), NudgeKind::tap, done); });
  ASSERT_TRUE(nudge.has_value());
  EXPECT_EQ(nudge->kind, NudgeErrorKind::backend_failure);
}

TEST_F(TwoUsers, AnAccountBornUnder13IsRefused) {
  auto a = person("a");
  auto kid = person("kid");
  sql("UPDATE profiles SET birth_year = (extract(year FROM now())::int - 10)::text WHERE id = '" +
      kid->account.id.toStdString() + "'");
  // The backend refuses the account whatever the device says.
  const auto found = outcome_of<std::expected<QList<SearchResult>, FriendGraphError>>(
      [&](auto done) { kid->graph->search_users("amy", done); });
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().kind, K::coppa_restricted);
  // The row rules refuse their requests, and nobody can ask them either.
  EXPECT_EQ(text_of(change([&](auto done) { kid->graph->send_request(a->id(), done); })),
            "You can't add this person right now.");
  EXPECT_EQ(text_of(change([&](auto done) { a->graph->send_request(kid->id(), done); })),
            "You can't add this person right now.");

  // A device whose owner said "under 13" sends nothing at all.
  auto young = person("young", true);
  QList<SearchResult> none = outcome_of<std::expected<QList<SearchResult>, FriendGraphError>>([&](auto done) {
                               young->graph->search_users("amy", done);
                             }).value_or(QList<SearchResult>{{}});
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(text_of(change([&](auto done) { young->graph->send_request(a->id(), done); })),
            "Friends aren't available on this account.");
  const auto nudge = outcome_of<std::optional<NudgeError>>(
      [&](auto done) { young->graph->send_nudge(a->id(), NudgeKind::tap, done); });
  ASSERT_TRUE(nudge.has_value());
  EXPECT_EQ(nudge->kind, NudgeErrorKind::coppa_restricted);
  EXPECT_EQ(sql("SELECT count(*) FROM friend_requests"), "0");
}

TEST_F(TwoUsers, SixtyNudgesKeepTheNewestFifty) {
  auto a = person("a"), b = person("b");
  // Sixty nudges from B on sixty different days, the newest last.
  sql("INSERT INTO nudges (sender, recipient, sent_on, payload_kind, created_at) SELECT '" +
      b->account.id.toStdString() + "', '" + a->account.id.toStdString() +
      "', to_char(date '2026-01-01' + n, 'YYYY-MM-DD'), 'cheer', timestamptz '2026-01-01 12:00Z' + n * interval '1 "
      "day' "
      "FROM generate_series(1, 60) AS n");
  bool fetched = false;
  a->graph->fetch_incoming_nudges([&] { fetched = true; });
  wait_until([&] { return fetched; });
  ASSERT_EQ(a->graph->incoming_nudges().size(), 50);
  EXPECT_EQ(a->graph->incoming_nudges().first().sent_on, "2026-03-02");  // day 60
  EXPECT_EQ(a->graph->incoming_nudges().last().sent_on, "2026-01-12");   // day 11
}

TEST_F(TwoUsers, SigningOutLeavesTheChannelsAndEmptiesEverything) {
  auto a = person("a"), b = person("b");
  befriend(*a, *b);
  a->session->sign_out();
  EXPECT_TRUE(a->graph->friends().isEmpty());
  EXPECT_FALSE(a->graph->my_handle().has_value());
  EXPECT_FALSE(a->graph->channel_joined(kStreakChannel));
  // A change on B's side now leaves A's lists alone.
  ASSERT_EQ(change([&](auto done) { b->graph->unfriend(a->id(), done); }), std::nullopt);
  wait_until([] { return false; }, 300);
  EXPECT_TRUE(a->graph->friends().isEmpty());
}

}  // namespace
}  // namespace travik::features::social::test
