// The backend's table, procedure and account interfaces through the
// application's client: the call shapes the application makes, the
// refusals with their codes, and the session rules.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <fstream>

#include "tests/support/temp_dir.h"

#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {
namespace {

using FailureKind = BackendFailure::Kind;

// Exercises a running backend and checks rows, status codes, error codes and the state left in the
// database. Most tests sign up accounts, make calls through a client holding that account's
// session or none, wait for the answer in `run`, and use `sql` where they must set up or inspect
// what the client cannot. `SignInLockout` writes its requests on raw sockets instead, because it
// needs to choose the source address, and moves the server's clock through a file. `MailLinks`
// turns immediate confirmation off and follows links taken from the outbox. Within a test the
// calls build on each other's state, so their order matters.
class RestAndAccounts : public BackendStack {};

// The row names its owner itself, so a test can also build a row for somebody else and see it
// refused.
QJsonObject deck(const Account& owner, const QString& id, const QString& stamp, const QString& name = "Bones") {
  return {{"id", id},          {"user_id", owner.id},           {"name", name},
          {"description", ""}, {"parent_id", QJsonValue::Null}, {"updated_at", stamp}};
}

TEST_F(RestAndAccounts, TableCallsAnswerAsTheClientReadsThem) {
  const Account a = sign_up();
  auto c = client(&a);
  QJsonArray decks;
  // Makes d0 to d4 with stamps from 1 to 5 January 2030, so the day is always the id's number plus
  // one. Only d4 has a plus sign in its name. The expected lists below depend on this layout.
  for (int i = 0; i < 5; ++i)
    decks.append(
        deck(a, QString("d%1").arg(i), QString("2030-01-0%1T00:00:00Z").arg(i + 1), i == 4 ? "Skull+Jaw" : "Bones"));
  ASSERT_TRUE(run([&](auto done) { c->insert("decks", decks, "id", done); }));

  struct Case {
    const char* name;
    QUrlQuery query;
    QStringList ids;
  };
  const QString mine = "eq." + a.id;
  // The stamp bounds show which side is inclusive: "gt" the 3rd leaves d3 (the 4th) and d4 (the
  // 5th), while "lte" the 2nd keeps d1, stamped exactly then. The list asks for d9, which does not
  // exist and is simply missing from the answer. The page skips d0 and d1 and takes the next two.
  // An unescaped plus in a query can be read as a space, which would find no deck.
  const Case cases[] = {
      {"all, ordered",
       query({{"select", "id"}, {"user_id", mine}, {"order", "updated_at.asc.nullslast"}}),
       {"d0", "d1", "d2", "d3", "d4"}},
      {"after a watermark",
       query({{"select", "id"}, {"user_id", mine}, {"updated_at", "gt.2030-01-03T00:00:00Z"}, {"order", "id"}}),
       {"d3", "d4"}},
      {"up to a stamp",
       query({{"select", "id"}, {"updated_at", "lte.2030-01-02T00:00:00Z"}, {"order", "id"}}),
       {"d0", "d1"}},
      {"in a list", query({{"select", "id"}, {"id", "in.(d4,d0,\"d9\")"}, {"order", "id.desc"}}), {"d4", "d0"}},
      {"a page", query({{"select", "id"}, {"order", "id"}, {"limit", "2"}, {"offset", "2"}}), {"d2", "d3"}},
      {"a value with a plus sign", query({{"select", "id"}, {"name", "eq.Skull+Jaw"}}), {"d4"}},
  };
  for (const Case& c2 : cases) {
    const QJsonArray rows = rows_of(run([&](auto done) { c->read("decks", c2.query, done); }));
    QStringList ids;
    for (const auto& row : rows) ids << row.toObject().value("id").toString();
    // Compares the order as well as the members, which is why the queries expecting several rows
    // name an order.
    EXPECT_EQ(ids, c2.ids) << c2.name;
  }

  // A count has to arrive without the rows themselves, hence the check for an empty body.
  const BackendResult counted = run([&](auto done) { c->count("decks", query({{"user_id", mine}}), done); });
  ASSERT_TRUE(counted) << describe(counted);
  EXPECT_EQ(counted->count, 5);
  EXPECT_TRUE(counted->body.isEmpty());

  // The changed row is read from the update's own answer, for which `true` is passed last; no
  // second read is made.
  const QJsonArray renamed = rows_of(run([&](auto done) {
    c->update("decks", query({{"id", "eq.d1"}}), {{"name", "Skull"}, {"updated_at", "2030-02-01T00:00:00Z"}}, done,
              true);
  }));
  ASSERT_EQ(renamed.size(), 1);
  EXPECT_EQ(renamed[0].toObject().value("name").toString(), "Skull");

  ASSERT_TRUE(run([&](auto done) { c->remove("decks", query({{"id", "in.(d2,d3)"}}), done); }));
  // Five decks less d2 and d3. The count has no filter, so it covers whatever this account may
  // see.
  EXPECT_EQ(run([&](auto done) { c->count("decks", {}, done); })->count, 3);

  // A procedure with a table result answers an array; a void one nothing.
  EXPECT_TRUE(rows_of(run([&](auto done) { c->call("get_friend_review_counts", {{"days", 7}}, done); })).isEmpty());
  const BackendResult changed = run([&](auto done) { c->call("change_handle", {{"new_handle", "Femur_1"}}, done); });
  ASSERT_TRUE(changed) << describe(changed);
  // Reads the handle back to show that the procedure took effect and kept the capital F.
  const QJsonArray handle = rows_of(run([&](auto done) { c->read("handles", query({{"select", "handle"}}), done); }));
  ASSERT_EQ(handle.size(), 1);
  EXPECT_EQ(handle[0].toObject().value("handle").toString(), "Femur_1");
}

TEST_F(RestAndAccounts, ProfilesInstallsAndReleasesAnswerAsTheAppCallsThem) {
  const Account a = sign_up();
  auto c = client(&a);
  auto anonymous = client();
  // The id is sent in upper case while the session knows it in lower case; the comparison must be
  // of ids, not of text.
  ASSERT_TRUE(run([&](auto d) {
    c->insert("profiles", {QJsonObject{{"id", a.id.toUpper()}, {"birth_year", "1990"}}}, "id", d, true);
  })) << "an upper-case id is the same user";
  const BackendResult onboarding = run([&](auto d) {
    c->update("profiles", query({{"id", "eq." + a.id}}),
              {{"onboarding_subject", "curated:anatomy"},
               {"onboarding_intent_type", "skipped"},
               {"onboarding_completed_at", "2025-01-31T09:05:00Z"}},
              d);
  });
  ASSERT_TRUE(onboarding) << describe(onboarding);
  // Goes round the client to show that both writes landed in one row, found under the lower-case
  // id.
  EXPECT_EQ(sql("SELECT birth_year || ' ' || onboarding_subject FROM profiles WHERE id = '" + a.id.toStdString() + "'"),
            "1990 curated:anatomy");
  const BackendResult bad_year = run([&](auto d) {
    c->update("profiles", query({{"id", "eq." + a.id}}), {{"birth_year", "nineteen"}}, d);
  });
  ASSERT_FALSE(bad_year.has_value());
  // 23514 is PostgreSQL's check violation. A value of the wrong type would give 22P02, so the year
  // is refused by a rule on the column and not by a failed conversion.
  EXPECT_EQ(bad_year.error().code, "23514");
  // A name with marks that reorder its letters reads as another name; one
  // with controls, characters that show nothing or line breaks looks empty,
  // like another name, or splits over lines.
  for (const char* name :
       {"Bee \u202Eevil\u202C end", "\u2067Sam\u2069", "left\u200Fright", "a\u061Cb", "\u200D\u200D", "Ann\uFEFFLee",
        "Ann\u200BLee", "Ann\x1B[31m", "bell\x07", "two\u2028lines", "two\u2029lines", "Ann\u2060Lee", "tab\tname"}) {
    // Every name is sent as an update of the same profile, so the character in the name is all
    // that differs from a write that would pass.
    const BackendResult reordered = run([&](auto d) {
      c->update("profiles", query({{"id", "eq." + a.id}}), {{"display_name", QString::fromUtf8(name)}}, d);
    });
    ASSERT_FALSE(reordered.has_value()) << name;
    EXPECT_EQ(reordered.error().code, "23514") << name;
  }
  // The counterpart to the refusals: an accented letter and right-to-left letters are ordinary
  // text and must pass without any direction marks.
  ASSERT_TRUE(run([&](auto d) {
    c->update("profiles", query({{"id", "eq." + a.id}}),
              {{"display_name", QString::fromUtf8("Zo\u00EB \u05E9\u05DC\u05D5\u05DD")}}, d);
  }));

  ASSERT_TRUE(run([&](auto d) {
    anonymous->call("attribute_creator_install", {{"p_install_id", "install-1"}, {"p_creator_slug", "ana"}}, d);
  }));
  // The second claim on the same install succeeds as a call but must change nothing; the query
  // below still finds "ana".
  ASSERT_TRUE(run([&](auto d) {
    anonymous->call("attribute_creator_install", {{"p_install_id", "install-1"}, {"p_creator_slug", "bo"}}, d);
  }));
  ASSERT_TRUE(run([&](auto d) { c->call("link_user_install", {{"p_install_id", "install-1"}}, d); }));
  // The query has no filter, so it also expects that exactly one install has been linked.
  EXPECT_EQ(sql("SELECT creator_slug || ' ' || user_id FROM user_installs"), "ana " + a.id.toStdString())
      << "the first creator keeps the install";
  // The install can be attributed without an account, but linking it to a user needs one.
  EXPECT_EQ(status_of(run([&](auto d) {
              anonymous->call("link_user_install", {{"p_install_id", "install-2"}}, d);
            })),
            401);

  // Build 43 has the newest date but is unpublished, so a query that lost the published filter or
  // a rule that let it through would show. Of the published ones, 42 is a day old and 41 two days.
  sql("INSERT INTO app_releases (channel, build, short_version, release_notes_html, is_published, published_at) VALUES "
      "('macos-direct', '41', '4.1', NULL, true, now() - interval '2 days'),"
      "('macos-direct', '42', '4.2', '<p>New</p>', true, now() - interval '1 day'),"
      "('macos-direct', '43', '4.3', NULL, false, now())");
  // Newest first and limited to one row, this must give 42.
  const QJsonArray latest = rows_of(run([&](auto d) {
    anonymous->read("app_releases",
                    query({{"select", "build,short_version,release_notes_html,is_minimum_required"},
                           {"channel", "eq.macos-direct"},
                           {"is_published", "eq.true"},
                           {"order", "published_at.desc.nullslast"},
                           {"limit", "1"}}),
                    d);
  }));
  ASSERT_EQ(latest.size(), 1);
  EXPECT_EQ(latest[0].toObject().value("build").toString(), "42");
  // The insert above leaves this column out, so the value shows the default, and that it arrives
  // as a JSON boolean.
  EXPECT_EQ(latest[0].toObject().value("is_minimum_required"), QJsonValue(false));
  // No filter is sent here, so it is the server that leaves build 43 out.
  EXPECT_EQ(run([&](auto d) { anonymous->count("app_releases", {}, d); })->count, 2)
      << "unpublished releases stay hidden";
}

// Soft hyphens ("Ad<SHY>min" reads "Admin") and tag characters (a text
// hidden after "Bob") are taken out of a name as it is stored; a name that
// shows nothing at all is refused.
TEST_F(RestAndAccounts, NamesLoseHiddenTextAndANameThatShowsNothingIsRefused) {
  const Account a = sign_up();
  auto c = client(&a);
  struct Case {
    const char* name;
    // Holds the name as it must read after storing, which may differ from the one sent.
    std::optional<const char*> stored;  // nothing: refused
  };
  const Case cases[] = {
      {"Ad\u00ADmin", "Admin"},
      {"Bob\U000E0069\U000E0067\U000E006E\U000E006F\U000E0072\U000E0065", "Bob"},
      {"\U000E0001Zo\u00EB\U000E007F", "Zo\u00EB"},
      {"Kim\u3164Lee", "Kim\u3164Lee"},
      {"\u00A0Ann", "\u00A0Ann"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\u00A0\u00A0\u00A0", std::nullopt},
      {"\u3164\u3164", std::nullopt},
      {"\u115F\u1160\uFFA0", std::nullopt},
      {"\u2800\u2800", std::nullopt},
      {"\u00AD\u00AD", std::nullopt},
      {"\U000E0041\U000E0042", std::nullopt},
      {"\u2800 \u00AD\u3164\u3000", std::nullopt},
  };
  for (const Case& name : cases) {
    SCOPED_TRACE(name.name);
    // Puts a known name back before each case, so that a refused write can be seen to have left it
    // and one case cannot pass on the result of another.
    sql("UPDATE profiles SET display_name = 'before' WHERE id = '" + a.id.toStdString() + "'");
    const BackendResult written = run([&](auto d) {
      c->update("profiles", query({{"id", "eq." + a.id}}), {{"display_name", QString::fromUtf8(name.name)}}, d);
    });
    // The stored name is read separately, since the update answers nothing about how the name was
    // changed.
    const QJsonArray rows = rows_of(run([&](auto d) {
      c->read("profiles", query({{"select", "display_name"}, {"id", "eq." + a.id}}), d);
    }));
    const QString now = rows.isEmpty() ? QString() : rows[0].toObject().value("display_name").toString();
    if (name.stored) {
      EXPECT_TRUE(written) << describe(written);
      EXPECT_EQ(now, QString::fromUtf8(*name.stored));
    } else {
      ASSERT_FALSE(written.has_value());
      // The refusal is a check violation, the same code as for the forbidden marks in the test
      // above.
      EXPECT_EQ(written.error().code, "23514");
      EXPECT_EQ(now, "before");
    }
  }
}

TEST_F(RestAndAccounts, ALargeBatchIsReadWhole) {
  // Far more than one network read's worth of body.
  const Account a = sign_up();
  auto c = client(&a);
  QJsonArray cards;
  // 300 fronts of 1000 characters come to at least 300,000 bytes of body, still well below the 4
  // MiB at which another test expects a refusal.
  for (int i = 0; i < 300; ++i)
    cards.append(QJsonObject{{"id", QString("c%1").arg(i)},
                             {"user_id", a.id},
                             {"deck_id", "d"},
                             {"front_content", QString(1000, 'f')},
                             {"back_content", "b"},
                             {"card_type", "basic"},
                             {"updated_at", "2030-01-01T00:00:00Z"}});
  const BackendResult pushed = run([&](auto d) { c->insert("cards", cards, "id", d); });
  ASSERT_TRUE(pushed) << describe(pushed);
  // Counting the stored rows shows that none were lost from a body that arrived in pieces.
  EXPECT_EQ(run([&](auto d) { c->count("cards", {}, d); })->count, 300);
}

TEST_F(RestAndAccounts, RefusalsCarryTheDatabaseCodes) {
  const Account a = sign_up();
  const Account b = sign_up();
  auto signed_in = client(&a);
  auto anonymous = client();
  // 1001 entries, one more than the limit. They are all the same, so the limit applies to the
  // entries as written.
  const QString huge_list = "in.(" + QStringList(1001, "x").join(',') + ")";
  // Starts from an empty array and wraps it 101 times, giving 102 levels before the surrounding
  // row and list add theirs.
  QJsonValue deep = QJsonArray{};
  for (int i = 0; i < 101; ++i) deep = QJsonArray{deep};
  // Built from a QChar because a string literal would end at the NUL and the values below would
  // lose it.
  const QString nul(QChar(0));

  struct Case {
    const char* name;
    // Stores the call without making it; `run` supplies the callback later. The lambdas capture
    // the clients and values by reference, so those must outlive the loop below.
    std::function<void(BackendClient::Done)> call;
    int status;
    QString code;
  };
  // The codes are PostgreSQL's own, so one code can cover several rows: 42883, undefined function,
  // stands for an unknown operator, an unknown procedure and a wrong parameter name alike. 42501,
  // insufficient privilege, comes with 403 for a signed-in user and 401 for an anonymous one,
  // which tells the client whether signing in could help.
  const Case cases[] = {
      {"unknown table", [&](auto d) { signed_in->read("nope", {}, d); }, 404, "42P01"},
      {"unknown column",
       [&](auto d) {
         signed_in->read("decks", query({{"colour", "eq.red"}}), d);
       },
       400, "42703"},
      {"unknown operator",
       [&](auto d) {
         signed_in->read("decks", query({{"name", "like.a*"}}), d);
       },
       400, "42883"},
      {"a name that is not a name",
       [&](auto d) {
         // The select list is checked as column names, so text that could end a statement is
         // refused as an unknown column.
         signed_in->read("decks", query({{"select", "id;drop"}}), d);
       },
       400, "42703"},
      {"a value of the wrong type",
       [&](auto d) {
         signed_in->read("decks", query({{"user_id", "eq.x"}}), d);
       },
       400, "22P02"},
      {"more than 1000 rows asked",
       [&](auto d) {
         // One past the limit. The request is refused, not quietly cut down to 1000 rows.
         signed_in->read("decks", query({{"limit", "1001"}}), d);
       },
       400, "42601"},
      {"more than 1000 ids",
       [&](auto d) {
         signed_in->read("decks", query({{"id", huge_list}}), d);
       },
       400, "54000"},
      {"JSON nested past 100",
       [&](auto d) {
         signed_in->insert("decks", QJsonArray{QJsonObject{{"name", deep}}}, "", d);
       },
       400, "54001"},
      {"a body past 4 MiB",
       [&](auto d) {
         // 5 << 20 is 5,242,880 characters, above the 4,194,304 bytes of 4 MiB. The size is
         // refused with 413 before the handle's own rules come into it.
         signed_in->call("change_handle", {{"new_handle", QString(5 << 20, 'a')}}, d);
       },
       413, "54000"},
      {"another user's row",
       [&](auto d) { signed_in->insert("decks", {deck(b, "x", "2030-01-01T00:00:00Z")}, "id", d); }, 403, "42501"},
      {"anonymous read of private rows", [&](auto d) { anonymous->read("decks", {}, d); }, 401, "42501"},
      {"unknown procedure", [&](auto d) { signed_in->call("drop_everything", {}, d); }, 404, "42883"},
      {"unknown parameter",
       [&](auto d) {
         // The procedure exists, but its parameter is `new_handle`. A call is matched by name and
         // parameters together, so this counts as no such procedure.
         signed_in->call("change_handle", {{"handle", "abc"}}, d);
       },
       404, "42883"},
      {"a helper outside the public schema", [&](auto d) { signed_in->call("social_open", {}, d); }, 404, "42883"},
      {"a badly formed handle",
       [&](auto d) {
         // Here the procedure is found and its own rule refuses the space: 22023 is an invalid
         // parameter value, not a missing function.
         signed_in->call("change_handle", {{"new_handle", "a b"}}, d);
       },
       400, "22023"},
      // PostgreSQL's text cannot hold NUL: the client's error, not the server's.
      {"a NUL in a filter",
       [&](auto d) {
         // The NUL sits between two letters, so a server that cut the text there would search for
         // "a" and answer normally instead of refusing.
         signed_in->read("decks", query({{"name", "eq.a" + nul + "b"}}), d);
       },
       400, "22021"},
      {"a NUL in an 'in' list",
       [&](auto d) {
         signed_in->read("decks", query({{"id", "in.(a" + nul + "b,c)"}}), d);
       },
       400, "22021"},
      {"a NUL in a procedure's argument",
       [&](auto d) {
         signed_in->call("change_handle", {{"new_handle", "a" + nul + "b"}}, d);
       },
       400, "22021"},
      {"a NUL in a sign-up address",
       [&](auto d) {
         // The same rule has to hold for the account calls, which take JSON and need no session.
         anonymous->auth("signup", {{"email", "a" + nul + "b@example.org"}, {"password", "correct horse"}}, d);
       },
       400, "22021"},
  };
  for (const Case& c : cases) {
    const BackendResult result = run(c.call);
    ASSERT_FALSE(result.has_value()) << c.name << ": " << describe(result);
    // `http` says that the server answered and refused; a failure to reach it has the kind
    // `offline`.
    EXPECT_EQ(result.error().kind, FailureKind::http) << c.name;
    EXPECT_EQ(result.error().status, c.status) << c.name << ": " << describe(result);
    EXPECT_EQ(result.error().code, c.code) << c.name << ": " << describe(result);
  }

  // A URL past 32 KiB is refused before any work.
  const BackendResult long_url = run([&](auto d) {
    // 33 * 1024 is 33,792 characters in the value alone, past 32,768. Only some error status is
    // asked for, not a code.
    signed_in->read("decks", query({{"id", "eq." + QString(33 * 1024, 'a')}}), d);
  });
  ASSERT_FALSE(long_url.has_value());
  EXPECT_GE(long_url.error().status, 400);
}

TEST_F(RestAndAccounts, NoAnswerIsAnOfflineFailure) {
  QTcpServer closed;
  // Listening first gets a free port from the system. Once the listener is closed, a connection to
  // that port is refused at once, with no waiting for a timeout.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  BackendConfig c = config();
  // The port has to be read before `close`, because a server that is not listening reports port 0.
  c.supabase_url = QString("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  BackendClient unreachable(c);
  const BackendResult result = run([&](auto done) { unreachable.read("decks", {}, done); });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, FailureKind::offline);

  // A client with no address set must report the same kind of failure, so callers need no separate
  // case for it.
  BackendClient unconfigured{BackendConfig{}};
  const BackendResult nothing = run([&](auto done) { unconfigured.read("decks", {}, done); });
  ASSERT_FALSE(nothing.has_value());
  EXPECT_EQ(nothing.error().kind, FailureKind::offline);
}

TEST_F(RestAndAccounts, PasswordsRefreshAndSignOut) {
  // This first session stays open throughout and is ended only by the global sign-out further
  // down.
  const Account first = sign_up("sam");
  auto anonymous = client();

  const BackendResult wrong = run([&](auto d) {
    anonymous->auth("token?grant_type=password", {{"email", first.email}, {"password", "wrong horse"}}, d);
  });
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().status, 400);
  EXPECT_EQ(wrong.error().code, "invalid_credentials");

  const BackendResult taken = run([&](auto d) {
    anonymous->auth("signup", {{"email", first.email}, {"password", "another horse"}}, d);
  });
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error().code, "user_already_exists");

  // Each refresh token serves once; presenting a used one again ends the session.
  const Account second = sign_in(first.email);
  // The account signed in a second time, so refreshing here works on a session apart from the
  // first one.
  const QJsonObject rotated = object_of(run([&](auto d) {
    anonymous->auth("token?grant_type=refresh_token", {{"refresh_token", second.refresh_token}}, d);
  }));
  const QString next_refresh = rotated.value("refresh_token").toString();
  ASSERT_FALSE(next_refresh.isEmpty());
  EXPECT_NE(next_refresh, second.refresh_token);
  // Presents the token that the refresh above has already used up.
  const BackendResult replayed = run([&](auto d) {
    anonymous->auth("token?grant_type=refresh_token", {{"refresh_token", second.refresh_token}}, d);
  });
  ASSERT_FALSE(replayed.has_value());
  EXPECT_EQ(replayed.error().code, "refresh_token_not_found");
  // `next_refresh` was never used, so its refusal shows that the replay ended the whole session
  // and not just the old token.
  EXPECT_FALSE(run([&](auto d) {
                 anonymous->auth("token?grant_type=refresh_token", {{"refresh_token", next_refresh}}, d);
               }).has_value())
      << "the session of a replayed token ends";

  // A global sign-out ends every session of the user, refresh tokens included.
  const Account third = sign_in(first.email);
  auto first_client = client(&first);
  auto third_client = client(&third);
  // Shows that the first session is still alive, so ending the second one left it alone and the
  // 401 below comes from the sign-out.
  ASSERT_TRUE(run([&](auto d) { first_client->auth_get("user", d); }));
  ASSERT_TRUE(run([&](auto d) { first_client->auth("logout?scope=global", {}, d); }));
  // The access tokens themselves have to stop working, for the session that asked and for the
  // other one.
  for (auto* c : {first_client.get(), third_client.get()}) {
    const BackendResult after = run([&](auto d) { c->read("decks", {}, d); });
    ASSERT_FALSE(after.has_value());
    EXPECT_EQ(after.error().status, 401);
  }
  // The third session's refresh token was not used before, so only the global sign-out can explain
  // the refusal.
  EXPECT_FALSE(run([&](auto d) {
                 anonymous->auth("token?grant_type=refresh_token", {{"refresh_token", third.refresh_token}}, d);
               }).has_value());

  // A local sign-out ends only the caller's session.
  const Account fourth = sign_in(first.email);
  const Account fifth = sign_in(first.email);
  auto fourth_client = client(&fourth);
  auto fifth_client = client(&fifth);
  ASSERT_TRUE(run([&](auto d) { fourth_client->auth("logout?scope=local", {}, d); }));
  EXPECT_FALSE(run([&](auto d) { fourth_client->read("decks", {}, d); }).has_value());
  // The fifth session belongs to the same user and must outlive the fourth's local sign-out.
  EXPECT_TRUE(run([&](auto d) { fifth_client->read("decks", {}, d); }).has_value());
}

TEST_F(RestAndAccounts, RepeatedWrongPasswordsLockTheAccountForAWhile) {
  const Account a = sign_up();
  auto anonymous = client();
  // The answers are not looked at; five wrong tries are what it takes to lock.
  for (int i = 0; i < 5; ++i)
    run([&](auto d) {
      anonymous->auth("token?grant_type=password", {{"email", a.email}, {"password", "nope nope"}}, d);
    });
  // The right password this time, so 429 can only come from the lock. A wrong password without one
  // gives 400.
  const BackendResult locked = run([&](auto d) {
    anonymous->auth("token?grant_type=password", {{"email", a.email}, {"password", "correct horse"}}, d);
  });
  ASSERT_FALSE(locked.has_value());
  EXPECT_EQ(locked.error().status, 429);
}

// Wrong passwords counted per account and per client address, against a
// clock the test moves (the server reads it from a file).
class SignInLockout : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    // The server learns the file's path when it starts, while the tests rewrite the content later.
    o.settings_json["testing"] = "{\"clock_file\": \"" + clock_file() + "\"}";
    // Only requests from this address may name another client in X-Forwarded-For; the proxy test
    // checks both sides of that.
    o.settings_json["trusted_proxies"] = "[\"" + kProxy.toStdString() + "\"]";
    return o;
  }

  std::string clock_file() const { return clock_dir_.file("clock"); }
  // The temporary stream replaces the old content and is flushed and closed at the end of the
  // statement, so the file is complete before the next request goes out.
  void move_clock_to(int seconds) const { std::ofstream(clock_file()) << seconds; }

  // One password sign-in sent from `source`, a loopback address of its own,
  // saying it forwards for `forwarded_for` when that is given; the answer's status.
  int sign_in_from(const QString& source, const QString& email, const QString& password,
                   const QString& forwarded_for = {}) {
    const QUrl server(QString::fromStdString(backend().url()));
    const QByteArray body =
        QJsonDocument(QJsonObject{{"email", email}, {"password", password}}).toJson(QJsonDocument::Compact);
    // A raw socket is used because the source address has to be chosen, which
    // QNetworkAccessManager does not offer.
    QTcpSocket socket;
    EXPECT_TRUE(socket.bind(QHostAddress(source))) << source.toStdString();
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    // The 0 returned on failure is no HTTP status, so it cannot match any step's expected value.
    if (!socket.waitForConnected(10'000)) {
      ADD_FAILURE() << "no connection from " << source.toStdString();
      return 0;
    }
    // "Connection: close" makes the server hang up after its answer, and the read loop below
    // relies on that to end. Content-Length counts the body's bytes, not its characters.
    socket.write("POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: " + server.authority().toUtf8() +
                 "\r\nContent-Type: application/json\r\nConnection: close\r\n" +
                 (forwarded_for.isEmpty() ? QByteArray() : "X-Forwarded-For: " + forwarded_for.toUtf8() + "\r\n") +
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30'000))
      answer += socket.readAll();
    // Collects what arrived together with the disconnect, after the loop's condition has already
    // turned false.
    answer += socket.readAll();
    // "HTTP/1.1 200 OK"
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
  }

  static inline const QString kProxy = "127.0.0.4";  // the server's own reverse proxy
  // Belongs to the fixture, so the directory lasts as long as the test that moves the clock.
  testing::TempDir clock_dir_;
};

TEST_F(SignInLockout, AStrangersWrongPasswordsLockOutOnlyTheStrangerAndOnlyForAWhile) {
  const Account a = sign_up();
  const QString stranger = "127.0.0.2", owner = "127.0.0.3";
  const QString right = "correct horse", wrong = "wrong horse";
  struct Step {
    int clock;  // seconds the clock has moved
    QString source;
    QString password;
    int status;
    const char* what;
  };
  // The steps are one history, not separate cases. The fifth wrong try at 0 s still gets 400 and
  // starts a lock of 300 s, so 240 is inside it and 300 is not. The single wrong try at 300 is
  // wiped out by the success after it, and so are the next four. From 900 on, tries 300 s apart
  // still add up: 900, 1200, 1500, 1800 and 2100 make five. The owner's two sign-ins come from
  // another address and pass while the stranger is locked.
  const Step steps[] = {
      {0, stranger, wrong, 400, "1st wrong"},
      {0, stranger, wrong, 400, "2nd wrong"},
      {0, stranger, wrong, 400, "3rd wrong"},
      {0, stranger, wrong, 400, "4th wrong"},
      {0, stranger, wrong, 400, "5th wrong locks"},
      {0, stranger, right, 429, "the locked source, even with the right password"},
      {0, owner, right, 200, "the owner elsewhere signs in"},
      {240, stranger, wrong, 429, "still locked after four minutes; the try does not lengthen the lock"},
      {300, stranger, wrong, 400, "the lock has ended: a new count, not a new lock"},
      {300, stranger, right, 200, "one wrong try after the lock keeps nobody out"},
      {300, stranger, wrong, 400, "after a success the count starts again: 1"},
      {300, stranger, wrong, 400, "2"},
      {300, stranger, wrong, 400, "3"},
      {300, stranger, wrong, 400, "4"},
      {300, stranger, right, 200, "four wrong tries lock nothing"},
      {900, stranger, wrong, 400, "one wrong try every five minutes..."},
      {1200, stranger, wrong, 400, "..."},
      {1500, stranger, wrong, 400, "..."},
      {1800, stranger, wrong, 400, "..."},
      {2100, stranger, wrong, 400, "... reaches five and locks that source"},
      {2100, owner, right, 200, "but never the owner's"},
  };
  for (const Step& step : steps) {
    // The clock is set before each request, even when it does not move, so each row states its
    // full condition.
    move_clock_to(step.clock);
    EXPECT_EQ(sign_in_from(step.source, a.email, step.password), step.status)
        << step.what << " (at " << step.clock << " s from " << step.source.toStdString() << ")";
  }
}

TEST_F(SignInLockout, BehindItsOwnProxyEachClientIsCountedApart) {
  const Account a = sign_up();
  const QString right = "correct horse", wrong = "wrong horse";
  struct Step {
    QString source;
    QString forwarded_for;
    QString password;
    int status;
    const char* what;
  };
  const Step steps[] = {
      {kProxy, "198.51.100.1, 203.0.113.7", wrong, 400, "1st wrong from 203.0.113.7 (the address the proxy added)"},
      {kProxy, "198.51.100.2, 203.0.113.7", wrong, 400, "2nd, whatever the client wrote before it"},
      {kProxy, "203.0.113.7", wrong, 400, "3rd"},
      {kProxy, "203.0.113.7", wrong, 400, "4th"},
      {kProxy, "203.0.113.7", wrong, 400, "5th locks 203.0.113.7"},
      {kProxy, "203.0.113.7", right, 429, "203.0.113.7 is locked"},
      {kProxy, "198.51.100.9", right, 200, "the owner, another client of the same proxy, is not"},
      {"127.0.0.2", "", wrong, 400, "1st wrong straight from 127.0.0.2"},
      {"127.0.0.2", "", wrong, 400, "2nd"},
      {"127.0.0.2", "", wrong, 400, "3rd"},
      {"127.0.0.2", "", wrong, 400, "4th"},
      {"127.0.0.2", "", wrong, 400, "5th locks 127.0.0.2"},
      {"127.0.0.2", "198.51.100.9", right, 429, "a client that is no proxy cannot name another source"},
  };
  for (const Step& step : steps)
    EXPECT_EQ(sign_in_from(step.source, a.email, step.password, step.forwarded_for), step.status) << step.what;
}

TEST_F(RestAndAccounts, ADeletedAccountLeavesNothingAndItsTokenSaysSo) {
  const Account a = sign_up();
  const Account b = sign_up();
  auto c = client(&a);
  ASSERT_TRUE(run([&](auto d) { c->insert("decks", {deck(a, "d1", "2030-01-01T00:00:00Z")}, "id", d); }));
  ASSERT_TRUE(run([&](auto d) {
    c->insert("daily_review_marker",
              {QJsonObject{{"user_id", a.id}, {"review_date", "2030-01-01"}, {"review_count", 3}}},
              "user_id,review_date", d);
  }));
  // The file goes under the user's id, so the deletion has stored content to find as well as rows.
  ASSERT_TRUE(
      run([&](auto d) { c->put_object("card-media", a.id + "/bone.png", "png bytes", "image/png", false, d); }));
  // A row that names the user from another person's side too: b stays, but the request must go.
  ASSERT_TRUE(run([&](auto d) {
    c->insert("friend_requests", {QJsonObject{{"from_user", a.id}, {"to_user", b.id}}}, "", d);
  }));

  const QJsonObject answer = object_of(run([&](auto d) { c->function("delete-account", {}, d); }));
  EXPECT_EQ(answer.value("ok"), QJsonValue(true));

  // Nothing of the user is left in any table that names users, nor on disk.
  const std::string leftovers = sql(
      "SELECT string_agg(c.table_schema || '.' || c.table_name || '.' || c.column_name, ',') FROM "
      "information_schema.columns c JOIN information_schema.tables t USING (table_schema, table_name) "
      "WHERE t.table_type = 'BASE TABLE' AND c.data_type = 'uuid' AND c.table_schema IN ('public', 'auth', 'storage')");
  std::string found;
  // The query returns one comma-separated line of schema.table.column for every uuid column in a
  // base table. Reading the catalogue means that tables added later are covered without touching
  // this test; views are left out.
  std::stringstream columns(leftovers);
  for (std::string column; std::getline(columns, column, ',');) {
    // Splits at the last dot: "public.decks.user_id" gives the table "public.decks" and the column
    // "user_id".
    const size_t last = column.rfind('.');
    const std::string table = column.substr(0, last);
    const std::string name = column.substr(last + 1);
    // Matches ids under whatever column name they are stored. Each offending column is collected,
    // so a failure lists them all at once.
    if (sql("SELECT count(*) FROM " + table + " WHERE " + name + " = '" + a.id.toStdString() + "'") != "0")
      found += column + " ";
  }
  EXPECT_EQ(found, "");
  size_t files = 0;
  // Only regular files are counted, so empty directories may stay behind. The whole object store
  // is searched, which works because the deleted user's file was the only upload.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(backend().storage_dir() / "objects"))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 0u);

  const BackendResult after = run([&](auto d) { c->read("decks", {}, d); });
  ASSERT_FALSE(after.has_value());
  // 410 with its own code, where a session that was signed out gives 401: the client can tell a
  // deleted account from a lost session.
  EXPECT_EQ(after.error().status, 410);
  EXPECT_EQ(after.error().code, "user_not_found");
}

TEST_F(RestAndAccounts, ADeletedAccountsMailGoesWithIt) {
  const Account leaving = sign_up(), staying = sign_up();
  auto anonymous = client();
  // Both accounts get the same mail, so the one that stays serves as the control for the deletion.
  for (const Account* who : {&leaving, &staying})
    ASSERT_TRUE(run([&](auto d) { anonymous->auth("recover", {{"email", who->email}}, d); }));
  auto mail_to = [&](const Account& who) {
    return sql("SELECT count(*) FROM auth.outbox WHERE recipient = '" + who.email.toStdString() + "'");
  };
  // Exactly one also shows that the sign-up itself left no mail in this mode.
  ASSERT_EQ(mail_to(leaving), "1") << "a reset link waits in the outbox";

  auto c = client(&leaving);
  ASSERT_TRUE(run([&](auto d) { c->function("delete-account", {}, d); }));
  EXPECT_EQ(mail_to(leaving), "0") << "nothing is sent to an account that is gone";
  EXPECT_EQ(mail_to(staying), "1") << "another account's mail stays";
}

TEST_F(RestAndAccounts, AMigrationChangedAfterItsUseStopsTheServer) {
  // Changes the recorded hash instead of the migration file; to the server the two no longer agree
  // either way. The subquery picks the first migration by name, so no name is fixed here.
  sql("UPDATE schema_migrations SET sha256 = 'edited' WHERE name = (SELECT min(name) FROM schema_migrations)");
  try {
    backend().restart();
    // Reached only if `restart` returns without throwing.
    ADD_FAILURE() << "the server started over an edited migration";
  } catch (const std::runtime_error& error) {
    // Checks the wording too, because any other failure to start would throw the same type.
    EXPECT_NE(std::string(error.what()).find("changed after it was applied"), std::string::npos) << error.what();
  }
}

class MailLinks : public BackendStack {
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    // Sign-up now gives no session until the mailed link has been opened.
    o.autoconfirm = false;
    o.redirect_allow_list = {"travik://auth-callback"};
    return o;
  }
};

TEST_F(MailLinks, SignUpWaitsForTheLinkInTheOutbox) {
  auto anonymous = client();
  const QString email = "link@example.org";
  const BackendResult signed_up = run([&](auto d) {
    anonymous->auth("signup", {{"email", email}, {"password", "correct horse"}}, d);
  });
  ASSERT_TRUE(signed_up) << describe(signed_up);
  EXPECT_FALSE(object_of(signed_up).contains("access_token"));
  const BackendResult early = run([&](auto d) {
    anonymous->auth("token?grant_type=password", {{"email", email}, {"password", "correct horse"}}, d);
  });
  ASSERT_FALSE(early.has_value());
  // The password is right, so the code must name the missing confirmation and not bad credentials.
  EXPECT_EQ(early.error().code, "email_not_confirmed");

  ASSERT_TRUE(run([&](auto d) { anonymous->auth("resend", {{"type", "signup"}, {"email", email}}, d); }));
  // One mail from the sign-up and one from the resend; the newest is used below.
  EXPECT_EQ(sql("SELECT count(*) FROM auth.outbox WHERE recipient = 'link@example.org'"), "2") << "a resent link";
  const std::string mail =
      sql("SELECT body FROM auth.outbox WHERE recipient = 'link@example.org' ORDER BY id DESC LIMIT 1");
  const size_t start = mail.find("/auth/v1/verify?");
  ASSERT_NE(start, std::string::npos) << mail;
  // Skips the 9 characters of "/auth/v1/", leaving "verify?..." up to the end of the line, since
  // `auth_get` takes paths below that prefix, as with "user" elsewhere. If no newline follows,
  // substr stops at the end of the mail.
  const QString link = QString::fromStdString(mail.substr(start + 9, mail.find('\n', start) - start - 9));
  const BackendResult opened = run([&](auto d) { anonymous->auth_get(link, d); });
  ASSERT_TRUE(opened) << describe(opened);
  EXPECT_EQ(status_of(run([&](auto d) { anonymous->auth_get(link, d); })), 403) << "a link serves once";
  // The same credentials that were refused above now sign in, so opening the link did confirm the
  // address.
  sign_in(email);

  // A password reset: the mail's link opens a plain page whose form sets the password once.
  ASSERT_TRUE(run([&](auto d) { anonymous->auth("recover", {{"email", email}}, d); }));
  // An answer that differed would tell anyone who asks which addresses have accounts.
  ASSERT_TRUE(run([&](auto d) {
    anonymous->auth("recover", {{"email", "nobody@example.org"}}, d);
  })) << "the same answer for an unknown address";
  // Picks by subject alone and takes the newest, so it relies on the unknown address having
  // received no reset mail.
  const std::string reset_mail =
      sql("SELECT body FROM auth.outbox WHERE subject LIKE 'Reset%' ORDER BY id DESC LIMIT 1");
  const size_t token_at = reset_mail.find("token=");
  ASSERT_NE(token_at, std::string::npos) << reset_mail;
  // Takes what lies between "token=", 6 characters long, and the next '&'.
  const QString token =
      QString::fromStdString(reset_mail.substr(token_at + 6, reset_mail.find('&', token_at) - token_at - 6));
  // Opening the page must not use the token up, because the form posted below still needs it.
  const BackendResult page = run([&](auto d) { anonymous->auth_get("verify?type=recovery&token=" + token, d); });
  ASSERT_TRUE(page) << describe(page);
  EXPECT_TRUE(page->body.contains("<form")) << page->body.toStdString();
  // Posts what the page's form would send and returns the HTTP status, 0 if no answer came.
  auto post_form = [&](const QString& password) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(backend().url()) + "/auth/v1/reset"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QUrlQuery form{{"token", token}, {"password", password}};
    QNetworkReply* reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    wait_until([&] { return reply->isFinished(); });
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };
  // The order matters: the first post spends the token, so the second is refused although its
  // password is just as acceptable.
  EXPECT_EQ(post_form("a new horse staple"), 200);
  EXPECT_EQ(post_form("another horse staple"), 403) << "the link serves once";
  // Signing in with the first password shows that the refused second post changed nothing.
  sign_in(email, "a new horse staple");

  // Redirects go only to addresses on the allow-list.
  const BackendResult off_list = run([&](auto d) {
    // The target is percent-encoded to travel as a single query value. The address and password
    // are acceptable, so the redirect alone causes the refusal.
    anonymous->auth("signup?redirect_to=https%3A%2F%2Fevil.example%2F",
                    {{"email", "x@example.org"}, {"password", "correct horse"}}, d);
  });
  ASSERT_FALSE(off_list.has_value());
  EXPECT_EQ(off_list.error().code, "redirect_not_allowed");
}

}  // namespace
}  // namespace travik::app::test
