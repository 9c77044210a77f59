// The friend graph's vocabulary: which failures show which text, which are
// tried again, and how the backend's answers are read.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include "app/features/social/social_failures.h"
#include "app/features/social/social_rows.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::social {
namespace {

using app::BackendFailure;
using K = FriendGraphErrorKind;

// A failure where the backend did answer, with an HTTP status, a code and a message. The mappers
// under test may look at all three.
BackendFailure refusal(int status, const QString& code, const QString& message) {
  return {BackendFailure::Kind::http, status, code, message};
}
// The two failures without a usable answer differ in what arrived: status 0 means no reply came,
// while 200 with Kind::decode means one came and could not be read.
const BackendFailure kOffline{BackendFailure::Kind::offline, 0, {}, "Connection refused"};
const BackendFailure kUnreadable{BackendFailure::Kind::decode, 200, {}, "not JSON"};

// fromJson returns a null document for malformed text and the parse error is dropped here, so a
// typo in a literal shows up as a decoder that refuses the answer.
QJsonDocument json(const char* text) { return QJsonDocument::fromJson(text); }

// Written in lower case on purpose: several tests use the same id in capitals as well, to show
// that ids are compared as UUIDs and not as text.
const char* kA = "0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10";
const char* kB = "5f0e2d4c-8b1a-4c3d-9e2f-7a6b5c4d3e21";
const char* kC = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c32";

TEST(SocialFailures, RefusalsMapToTheirTexts) {
  struct Case {
    BackendFailure failure;
    // Picks the mapper: true for a failure while sending a friend request, false for the other
    // friend graph operations.
    bool sending_request;
    const char* text;
  };
  // The code alone does not settle the text. 409 with 23505 is a taken handle in general but a
  // repeated request while sending one, and P0001 stands behind three different texts told apart
  // by the message. Likewise 42501 gives "can't add this person" or "aren't available on this
  // account" depending on its message. What matches nothing, such as XX000, falls back to the same
  // text as being offline.
  const Case cases[] = {
      {refusal(409, "23505", "duplicate key"), false, "That handle is already taken. Pick a different one."},
      {refusal(409, "23505", "duplicate key"), true, "You've already sent this person a request."},
      {refusal(400, "P0001", "a handle can change once every 30 days"), false,
       "You can only change your handle once every 30 days."},
      {refusal(400, "22023", "Invalid handle format"), false,
       "Handles use 3\u201324 letters, numbers, or underscores."},
      {refusal(404, "P0002", "request not found"), false, "That friend request isn't available anymore."},
      {refusal(400, "P0001", "cannot block self"), false, "You can't block yourself."},
      {refusal(429, "", "Rate limit exceeded"), false, "You're doing that too fast. Take a breather and try again."},
      {refusal(403, "42501", "new row violates policy"), true, "You can't add this person right now."},
      {refusal(403, "", "violates Row-Level Security"), true, "You can't add this person right now."},
      {refusal(400, "P0001", "Friend request limit reached: 50 a day"), true,
       "You're doing that too fast. Take a breather and try again."},
      {refusal(404, "P0002", "request not found"), true, "That friend request isn't available anymore."},
      {refusal(403, "42501", "friends are not available on this account"), false,
       "Friends aren't available on this account."},
      {refusal(403, "42501", "friends are not available on this account"), true,
       "Friends aren't available on this account."},
      {refusal(400, "XX000", "something else"), false, "Couldn't reach Travik. Try again in a moment."},
      {kOffline, false, "Couldn't reach Travik. Try again in a moment."},
      {kOffline, true, "Couldn't reach Travik. Try again in a moment."},
      {kUnreadable, false, "Couldn't reach Travik. Try again in a moment."},
  };
  for (const Case& c : cases) {
    const FriendGraphError error =
        c.sending_request ? map_friend_request_error(c.failure) : map_friend_graph_error(c.failure);
    // The backend's message is printed on a mismatch because several rows share a status and code.
    EXPECT_EQ(error.text(), QString::fromUtf8(c.text)) << c.failure.message.toStdString();
  }
}

TEST(SocialFailures, OnlyLostOrBusyAnswersAreTriedAgain) {
  struct Case {
    BackendFailure failure;
    bool again;
  };
  // A retry makes sense where the same call may end differently next time: no reply, an unreadable
  // one, 408, 429 and the 5xx answers. The other refusals in the table would only be repeated, so
  // they are final, and 401 is among them.
  const Case cases[] = {
      {kOffline, true},
      {kUnreadable, true},
      {refusal(503, "", "unavailable"), true},
      {refusal(500, "XX000", "internal"), true},
      {refusal(429, "", "slow down"), true},
      {refusal(408, "", "timeout"), true},
      {refusal(409, "23505", "duplicate"), false},
      {refusal(403, "42501", "row rule"), false},
      {refusal(400, "P0001", "30 days"), false},
      {refusal(401, "", "expired"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(worth_retrying(c.failure), c.again) << c.failure.status;
}

TEST(SocialFailures, RetriesStopAtTheFirstAnswerWorthKeeping) {
  // The loop further down pumps events with processEvents, which needs an application object to
  // exist.
  app::test::ensure_qt_application();
  const app::BackendResult ok = app::BackendResponse{201, {}, {}, {}};
  struct Case {
    const char* what;
    // What the backend replies to each attempt in turn. The first case holds a fifth, successful
    // answer that must stay unused: one call plus three waits makes four attempts.
    QList<app::BackendResult> answers;
    int attempts;
    bool succeeded;
    // Whether an attempt before the last may have reached the backend without its reply coming
    // back. A duplicate after a lost reply may be the caller's own first request, so the caller
    // has to know. A 503 is a reply, so "busy, then stored" does not count as lost.
    bool lost;
  };
  const Case cases[] = {
      {"never answered",
       {std::unexpected(kOffline), std::unexpected(kOffline), std::unexpected(kOffline), std::unexpected(kOffline), ok},
       4,
       false,
       true},
      {"a duplicate is final", {std::unexpected(refusal(409, "23505", "dup")), ok}, 1, false, false},
      {"lost, then a duplicate",
       {std::unexpected(kOffline), std::unexpected(refusal(409, "23505", "dup"))},
       2,
       false,
       true},
      {"busy, then stored", {std::unexpected(refusal(503, "", "busy")), ok}, 2, true, false},
  };
  for (const Case& c : cases) {
    // Made afresh for each case and handed to the retry helper as its context object, so no case
    // shares one with another.
    QObject context;
    int attempts = 0;
    std::optional<RetriedResult> outcome;
    // Each wait allows one more attempt. The fake call answers at once and moves on to the next
    // prepared answer, so attempts counts the calls and also picks the reply.
    with_backend_retry(
        &context, {1, 1, 1}, [&](app::BackendClient::Done done) { done(c.answers[attempts++]); },
        [&](RetriedResult r) { outcome = std::move(r); });
    // Bounds the wait to five seconds, so an outcome that never comes fails the case instead of
    // hanging the test run.
    QElapsedTimer timer;
    timer.start();
    while (!outcome && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Must be an ASSERT, since the lines below dereference the outcome.
    ASSERT_TRUE(outcome) << c.what;
    EXPECT_EQ(attempts, c.attempts) << c.what;
    EXPECT_EQ(outcome->result.has_value(), c.succeeded) << c.what;
    EXPECT_EQ(outcome->earlier_reply_lost, c.lost) << c.what;
  }
}

TEST(SocialRecords, ErrorTextsWithAndWithoutTheirValues) {
  EXPECT_EQ(FriendGraphError{K::handle_change_rate_limited}.text(),
            "You can only change your handle once every 30 days.");
  // With a date the text names the day. Only its start and the year are pinned, which leaves the
  // way day and month are written open.
  const QString dated = FriendGraphError{K::handle_change_rate_limited, QDate(2027, 1, 5)}.text();
  EXPECT_TRUE(dated.startsWith("You can change your handle again on ")) << dated.toStdString();
  EXPECT_TRUE(dated.endsWith("2027.")) << dated.toStdString();
  EXPECT_EQ((NudgeError{NudgeErrorKind::already_sent_today, "sam"}).text(), "You already nudged @sam today.");
  EXPECT_EQ(NudgeError{NudgeErrorKind::already_sent_today}.text(), "You already nudged this friend today.");
  EXPECT_EQ(NudgeError{NudgeErrorKind::offline}.text(),
            QString::fromUtf8("Showing your last sync \u2014 nudges send when you're back online."));
  // The handle is part of equality, so two errors of one kind differ when just one of them names
  // the friend.
  EXPECT_NE((NudgeError{NudgeErrorKind::already_sent_today, "sam"}), (NudgeError{NudgeErrorKind::already_sent_today}));
  EXPECT_EQ(nudge_kind_from_text("wave"), NudgeKind::wave);
  // The match is exact: neither capitals nor surrounding blanks are forgiven, and an unknown text
  // gives no kind rather than a default one.
  EXPECT_EQ(nudge_kind_from_text("Tap"), std::nullopt);
  EXPECT_EQ(nudge_kind_from_text(" tap"), std::nullopt);
}

TEST(SocialRows, AnswersReadWholeOrNotAtAll) {
  struct Case {
    const char* what;
    const char* answer;
    bool reads;
  };
  // An absent display name and a null one both read as no name, and the id may be in capitals. An
  // id that is missing or not a UUID makes the whole answer unreadable, as does an object where an
  // array belongs.
  const Case search[] = {
      {"no display name", R"([{"user_id":"0B7C3C1E-1D0A-4F7E-9A57-3A1C5E2B6D10","handle":"sam"}])", true},
      {"null display name",
       R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","handle":"sam","display_name":null}])", true},
      {"no user id", R"([{"handle":"sam"}])", false},
      {"user id not a UUID", R"([{"user_id":"sam","handle":"sam"}])", false},
      {"not an array", R"({"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10"})", false},
  };
  for (const Case& c : search) {
    const auto results = decode_search_results(json(c.answer));
    EXPECT_EQ(results.has_value(), c.reads) << c.what;
    if (results) {
      EXPECT_FALSE(results->at(0).display_name.has_value()) << c.what;
    }
  }
  // A count must be a whole number: null is not taken as 0, and 1.5 is not cut to 1, since either
  // would put a wrong total on the leaderboard without any sign of it.
  const Case counts[] = {
      {"complete",
       R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","review_date":"2026-12-18","review_count":4}])", true},
      {"null count",
       R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","review_date":"2026-12-18","review_count":null}])", false},
      {"fractional count",
       R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","review_date":"2026-12-18","review_count":1.5}])", false},
      {"no date", R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","review_count":4}])", false},
  };
  for (const Case& c : counts) EXPECT_EQ(decode_friend_counts(json(c.answer)).has_value(), c.reads) << c.what;
  EXPECT_FALSE(decode_streak_rows(json(R"([{"user_a":"x","user_b":"y","current_streak":"3","longest_streak":4}])")));
  // Profile rows are read more loosely than search results: the id "x" is accepted here, and the
  // missing name is simply absent.
  const auto profiles = decode_profile_rows(json(R"([{"id":"x"}])"));
  ASSERT_TRUE(profiles);
  EXPECT_FALSE(profiles->at(0).display_name);
}

// Names keep their letters but lose the marks that would reorder or hide
// them ("Bee <RLO>evil<PDF> end" would read as "Bee live end"), the control
// characters, and what shows nothing or splits a name over lines.
TEST(SocialRows, NamesLoseTheMarksThatReorderTextAndWhatShowsNothing) {
  struct Case {
    // Pasted into a JSON string as it stands. With a single backslash the compiler puts in the
    // character itself; with a double one the text holds a JSON escape that the parser turns into
    // the character. A bare quote here would end the JSON string early.
    const char* name;
    std::optional<QString> shown;
  };
  const Case cases[] = {
      {"Bee \u202Eevil\u202C end", QString("Bee evil end")},
      {"\u2067Sam\u2069 \u200Fand\u200E \u061Co", QString("Sam and o")},
      {"\u202D\u202A", std::nullopt},
      {"Zo\u00EB", QString::fromUtf8("Zo\xC3\xAB")},
      // Invisible, control and line-breaking characters (JSON escapes).
      {"\\u200D\\u200D", std::nullopt},
      {"\\uFEFFAnn\\u200B Lee\\u2060", QString("Ann Lee")},
      {"Ann\\u001B[31m red\\u0007", QString("Ann[31m red")},
      {"first\\u2028second\\u2029third", QString("firstsecondthird")},
      {"Zo\\u200Cey", QString("Zoey")},
      // Soft hyphens and tag characters hide text; the rest stays.
      {"Ad\\u00ADmin", QString("Admin")},
      {"Bob\\uDB40\\uDC69\\uDB40\\uDC67\\uDB40\\uDC6E", QString("Bob")},
      {"Kim\\u3164Lee", QString::fromUtf8("Kim\u3164Lee")},
      // Nothing left to see is no name.
      {"", std::nullopt},
      {"\\u3164\\u3164", std::nullopt},
      {"\\u115F\\u1160\\uFFA0", std::nullopt},
      {"\\u2800", std::nullopt},
      {"\\u00A0\\u00A0\\u00A0", std::nullopt},
      {"\\u00AD\\u00AD", std::nullopt},
      {"\\uDB40\\uDC41\\uDB40\\uDC7F", std::nullopt},
      {"\\u2800 \\u00AD\\u3164\\u200B", std::nullopt},
  };
  for (const Case& c : cases) {
    const QByteArray row = QByteArray(R"([{"id":"x","display_name":")") + c.name + R"("}])";
    const auto profiles = decode_profile_rows(json(row.constData()));
    ASSERT_TRUE(profiles) << c.name;
    EXPECT_EQ(profiles->at(0).display_name, c.shown) << c.name;
    // The same name goes through the search decoder too, so both ways a name enters follow one
    // rule. This row needs a real UUID, which the profile row above does not.
    const QByteArray result =
        QByteArray(R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","handle":"sam","display_name":")") + c.name +
        R"("}])";
    const auto found = decode_search_results(json(result.constData()));
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->at(0).display_name, c.shown) << c.name;
  }
}

TEST(SocialRows, FriendCountsGroupByFriendInAnswerOrder) {
  // The first and third rows are the same friend, once in lower case and once in capitals, and
  // must end up under one key.
  const auto counts = decode_friend_counts(json(
      R"([{"user_id":"0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10","review_date":"2026-12-17","review_count":3},
          {"user_id":"5f0e2d4c-8b1a-4c3d-9e2f-7a6b5c4d3e21","review_date":"2026-12-18","review_count":9},
          {"user_id":"0B7C3C1E-1D0A-4F7E-9A57-3A1C5E2B6D10","review_date":"2026-12-15","review_count":1}])"));
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->size(), 2);
  const auto first = counts->value(QUuid(kA));
  ASSERT_EQ(first.size(), 2);
  // The 17th comes before the 15th as in the answer: the decoder does not sort by date.
  EXPECT_EQ(first[0].review_date, "2026-12-17");
  EXPECT_EQ(first[1].review_date, "2026-12-15");
  // An empty array is a good answer with no counts in it, not a failed read.
  EXPECT_TRUE(decode_friend_counts(json("[]"))->isEmpty());
}

TEST(SocialRows, HandlesMeetNamesWhateverTheLetterCase) {
  // Four rows give two entries: "bea" replaces "bo" for the same id, and "nope" is dropped because
  // it is no UUID.
  const QList<HandleRow> handles = {{QString(kA).toUpper(), "amy"}, {kB, "bo"}, {kB, "bea"}, {"nope", "x"}};
  const QList<ProfileRow> profiles = {{kA, "Amy A."}};
  const auto info = handle_info_of(handles, profiles);
  ASSERT_EQ(info.size(), 2);
  EXPECT_EQ(info.value(QUuid(kA)).handle, "amy");
  EXPECT_EQ(info.value(QUuid(kA)).display_name, "Amy A.");
  EXPECT_EQ(info.value(QUuid(kB)).handle, "bea");  // the later row
  EXPECT_FALSE(info.value(QUuid(kB)).display_name);
  // A profile without a handle makes no entry: the handles decide who is in the map, and the
  // profiles only add names.
  EXPECT_TRUE(handle_info_of({}, profiles).isEmpty());
}

TEST(SocialRows, StreaksAreCreditedToTheOtherSideOfTheViewersPairs) {
  const QString viewer = QString(kA).toUpper();
  // Each row is a pair, then the current and the longest streak. The viewer is A, in capitals: A–B
  // credits B, and C–A in the second list credits C although the viewer stands second. B–C does
  // not involve the viewer and is ignored.
  const QList<StreakRow> by_a = {{kA, kB, 3, 5}, {kB, kC, 9, 9}};
  const QList<StreakRow> by_b = {{kC, kA, 2, 2}, {kA, kB, 4, 6}};
  const StreakMap streaks = streak_map_of(viewer, by_a, by_b);
  ASSERT_EQ(streaks.size(), 2);
  EXPECT_EQ(streaks.value(QUuid(kB)), std::make_pair(qint64(4), qint64(6)));  // read B wins
  EXPECT_EQ(streaks.value(QUuid(kC)), std::make_pair(qint64(2), qint64(2)));

  // C has a streak of 2 but no entry among the handles, so only B becomes a friend.
  const QList<Friend> friends = friends_of({QUuid(kB), QUuid(kC)}, {{QUuid(kB), {"bo", {}}}}, streaks);
  ASSERT_EQ(friends.size(), 1);  // no handle, not listed
  EXPECT_EQ(friends[0].friend_streak_with_viewer, 4);
  EXPECT_EQ(friends[0].longest_friend_streak_with_viewer, 6);
  // The streak shared with the viewer is not copied into the friend's personal one, which stays at
  // its default.
  EXPECT_EQ(friends[0].current_personal_streak, 0);
}

TEST(SocialRows, NudgeAndRequestRowsBecomeRecordsOrNothing) {
  const QDateTime now(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
  // A row keeps ids, kind and times as the text received; make_nudge turns them into typed values
  // or refuses the row.
  const NudgeRow good{kA, kB, kC, "2026-12-18", "cheer", "2026-12-18T08:00:00.123456+00:00", std::nullopt};
  struct Case {
    const char* what;
    NudgeRow row;
    bool kept;
  };
  NudgeRow capital = good, bad_sender = good;
  capital.payload_kind = "Cheer";
  bad_sender.sender = "someone";
  for (const Case& c : {Case{"complete", good, true}, Case{"kind in capitals", capital, false},
                        Case{"sender not a UUID", bad_sender, false}})
    EXPECT_EQ(make_nudge(c.row, now).has_value(), c.kept) << c.what;
  const Nudge nudge = *make_nudge(good, now);
  // The six decimals are cut to milliseconds, .123456 becoming 123, which is as fine as QTime
  // goes.
  EXPECT_EQ(nudge.created_at, QDateTime(QDate(2026, 12, 18), QTime(8, 0, 0, 123), Qt::UTC));
  EXPECT_FALSE(nudge.seen_at);
  // Bad times do not cost the row, unlike a bad id or kind. An unreadable creation time becomes
  // the passed-in now, and an unreadable seen time leaves the nudge unseen.
  NudgeRow odd_times = good;
  odd_times.created_at = "yesterday";
  odd_times.seen_at = "soon";
  const Nudge odd = *make_nudge(odd_times, now);
  EXPECT_EQ(odd.created_at, now);
  EXPECT_FALSE(odd.seen_at);

  const RequestRow plain{kA, kB, kC, "2026-12-17T10:11:12Z"};
  // No handle info is passed, so the sender is unknown: the request is still made, with an empty
  // handle and no display name.
  const auto request = make_friend_request(plain, {}, now);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->created_at, QDateTime(QDate(2026, 12, 17), QTime(10, 11, 12), Qt::UTC));
  EXPECT_EQ(request->from_handle, "");
  EXPECT_FALSE(request->from_display_name);
  // A recipient that is not a UUID makes the request unusable, so nothing comes back.
  EXPECT_FALSE(make_friend_request({kA, kB, "to-nobody", "2026-12-17T10:11:12Z"}, {}, now));
}

}  // namespace
}  // namespace travik::features::social
