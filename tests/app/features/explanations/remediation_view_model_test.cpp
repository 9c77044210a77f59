// The fix of a failing card over the real core, whose model route is a
// local stand-in for the hosted gateway: a scripted proposal is shown,
// edited and applied; failures keep the proposal and say why; a fix sheet
// shows a pending proposal rather than paying for another.
#include "app/shell/frame/work_pools.h"
#include "app/features/explanations/remediation_view_model.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QThreadPool>
#include <set>
#include <QVariantList>

#include "app/features/explanations/explain_texts.h"
#include "app/features/explanations/facade_card_remediator.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/account/switchable_session.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features {
namespace {

using travik::testing::ScriptedReply;

// Drives the repair of a failing card from the first check to an applied or kept proposal, with
// the fixture's database below it and a scripted server answering for the model. A typical test
// queues a reply, calls the view model, waits in settle until a flag or signal shows the work is
// done, then compares the view model's state with the tables and the server's request count. The
// reply has to be queued before the generate() that consumes it. Proposals live in the database,
// so they outlast the view model that asked for them.
class RemediationTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    // Only 'leech' has lapses and a review rated "again". 'fine' has neither, which makes it the
    // card the core refuses to fix.
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');
            INSERT INTO cards (id, deck_id, front_content, back_content, stability, lapses) VALUES
              ('leech', 'd1', 'What is ATP?', 'Energy', 20.0, 4),
              ('fine', 'd1', 'Fine card', 'B', 20.0, 0);
            INSERT INTO reviews (id, card_id, rating, interval_after) VALUES
              ('r1', 'leech', 'again', 1), ('r2', 'leech', 'good', 3);)");
  }
  void TearDown() override {
    // The model goes first, then the pool is drained while the server and the database handle a
    // running job may use still exist.
    vm.reset();
    pool.waitForDone();
  }
  // Replaces the fixture's view model, so a reference from an earlier call dangles once this is
  // called again.
  RemediationViewModel& model(const QString& card = "leech") {
    // The remediator takes functions, not values: it asks for the core and the provider settings
    // when it needs them. The URL is captured by copy.
    auto remediator = std::make_shared<explanations::FacadeCardRemediator>(
        [db = db_] { return db; },
        [url = server.base_url()] {
          return facade::FfiAiProviderConfig{"gateway", url, "jwt", ""};
        });
    vm = std::make_unique<RemediationViewModel>(remediator, &pool);
    // Set by name through Qt's property system. A misspelt name would still compile and only
    // create a dynamic property the model never reads.
    vm->setProperty("cardId", card);
    return *vm;
  }
  void queue_proposal(const std::string& rationale) {
    // In nlohmann's brace syntax a list of pairs that each start with a string becomes an object,
    // and any other list an array. "cards" is therefore an array of two objects: one rewrite of
    // the failing card and one new card.
    const nlohmann::json answer = {
        {"diagnosis", "atomicity"},
        {"rationale", rationale},
        {"cards",
         {{{"front", "What does ATP store?"}, {"back", "Energy"}, {"card_type", "basic"}, {"kind", "rewrite_of"}},
          {{"front", "What is ADP?"}, {"back", "ATP minus a phosphate"}, {"card_type", "basic"}, {"kind", "new"}}}}};
    // The answer travels as text inside the gateway's own JSON, hence dump() before wrapping.
    server.enqueue(ScriptedReply::json(200, travik::testing::gateway_reply(answer.dump(), "gateway-model")));
  }
  // Used inside ASSERT_TRUE, so a condition that is never met ends the test instead of letting
  // later lines read a half-finished model.
  bool settle(const std::function<bool()>& done) { return app::test::wait_until(done, 30'000); }

  // Members are destroyed in reverse order: the view model before the pool it points to, and the
  // pool before the server its jobs call.
  travik::testing::LlmTestServer server;
  travik::app::WaitingPool pool;
  std::unique_ptr<RemediationViewModel> vm;
};

TEST_F(RemediationTest, AnEditedProposalIsAppliedAndItsCardsLandInTheDeck) {
  auto& fix = model();
  fix.checkCandidate();
  ASSERT_TRUE(settle([&] { return fix.is_candidate(); }));
  queue_proposal("Two facts share one card.");
  fix.generate();
  // The flag is up as soon as generate() returns, which is what lets the next call be ignored.
  EXPECT_TRUE(fix.is_loading());
  fix.generate();  // a second one while the first runs asks nothing
  ASSERT_TRUE(settle([&] { return !fix.is_loading(); }));
  ASSERT_FALSE(fix.proposal().isEmpty()) << fix.error().toStdString();
  // One request for two generate() calls shows that the second never reached the server.
  EXPECT_EQ(server.request_count(), 1u);
  EXPECT_EQ(fix.proposal().value("diagnosis").toString(), "atomicity");
  EXPECT_EQ(fix.proposal().value("rationale").toString(), "Two facts share one card.");
  const QVariantList proposed = fix.proposal().value("cards").toList();
  ASSERT_EQ(proposed.size(), 2);
  // The reply's "rewrite_of" is published to the view as "rewriteOf".
  EXPECT_EQ(proposed[0].toMap().value("kind").toString(), "rewriteOf");

  // The editor's "Done" trims; an unchanged save is no edit.
  EXPECT_FALSE(fix.hasEdits(fix.withSavedEdit(proposed, 1, "  What is ADP?\n", "ATP minus a phosphate ")));
  EXPECT_FALSE(fix.canSaveEdit(" \n "));
  // Index 1 is the second card, the new one. The result is a separate list; the rewrite at index 0
  // stays as proposed.
  const QVariantList edited = fix.withSavedEdit(proposed, 1, "  What is ADP, briefly? ", "");
  EXPECT_TRUE(fix.hasEdits(edited));
  EXPECT_EQ(edited[1].toMap().value("front").toString(), "What is ADP, briefly?");
  EXPECT_EQ(edited[1].toMap().value("back").toString(), "");
  EXPECT_EQ(edited[1].toMap().value("kind").toString(), "new");

  std::optional<std::pair<bool, int>> applied;
  // Connected before apply() so the signal cannot be missed.
  QObject::connect(&fix, &RemediationViewModel::applied, [&](bool ok, int count) { applied.emplace(ok, count); });
  fix.apply(edited);
  fix.apply(edited);  // a second accept while the first runs does nothing
  ASSERT_TRUE(settle([&] { return applied.has_value(); }));
  EXPECT_TRUE(applied->first);
  EXPECT_EQ(applied->second, 1);  // the added card; the rewrite changes the failing card in place
  EXPECT_TRUE(fix.proposal().isEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'd1' AND front_content = 'What is ADP, briefly?'"), 1);
  // The rewrite keeps the id 'leech' and changes only its text, which is why it is not in the
  // count of added cards.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'leech' AND front_content = 'What does ATP store?'"), 1);
}

TEST_F(RemediationTest, AFailedRejectOrApplyKeepsTheProposalAndSaysWhy) {
  auto& fix = model();
  queue_proposal("Vague.");
  fix.generate();
  ASSERT_TRUE(settle([&] { return !fix.is_loading(); }));
  ASSERT_FALSE(fix.proposal().isEmpty());

  // The store fails under the sheet: reject and apply fail.
  exec("DROP TABLE remediation_proposals");
  // Empty until the signal arrives, so a reported false can be told apart from no answer yet.
  std::optional<bool> rejected;
  QObject::connect(&fix, &RemediationViewModel::rejected, [&](bool ok) { rejected = ok; });
  fix.reject();
  ASSERT_TRUE(settle([&] { return rejected.has_value(); }));
  EXPECT_FALSE(*rejected);
  // The proposal is still held in the view model although its table is gone, so the learner loses
  // nothing by the failure.
  EXPECT_FALSE(fix.proposal().isEmpty());
  EXPECT_FALSE(fix.error().isEmpty());

  std::optional<bool> applied;
  QObject::connect(&fix, &RemediationViewModel::applied, [&](bool ok, int) { applied = ok; });
  // Without a list, apply() takes the cards as they were proposed.
  fix.apply();
  ASSERT_TRUE(settle([&] { return applied.has_value(); }));
  EXPECT_FALSE(*applied);
  EXPECT_FALSE(fix.proposal().isEmpty());
  EXPECT_FALSE(fix.error().isEmpty());
  EXPECT_FALSE(fix.is_committing());
}

TEST_F(RemediationTest, AFixSheetShowsThePendingProposalInsteadOfPayingForAnother) {
  // Just one reply is scripted: the second sheet has to find the stored proposal, not ask again.
  queue_proposal("First.");
  auto& first = model();
  first.generate();
  ASSERT_TRUE(settle([&] { return !first.is_loading(); }));
  // Copied out now, because the next model() call destroys the view model behind first.
  const QString id = first.proposal().value("id").toString();
  ASSERT_FALSE(id.isEmpty());

  auto& again = model();  // the sheet opened a second time
  again.showPendingOrGenerate();
  // Not loading is no proof by itself, since it also holds when nothing was found. The proposal
  // has to be there too.
  ASSERT_TRUE(settle([&] { return !again.is_loading() && !again.proposal().isEmpty(); }));
  EXPECT_EQ(again.proposal().value("id").toString(), id);
  EXPECT_EQ(server.request_count(), 1u);
}

// The gateway not listening: the learner is told to check the connection.
TEST_F(RemediationTest, AGatewayThatCannotBeReachedSaysSo) {
  const std::string closed = travik::testing::stopped_server_url();
  // Built by hand because model() points at the running server.
  auto remediator = std::make_shared<explanations::FacadeCardRemediator>(
      [db = db_] { return db; },
      [closed] {
        return facade::FfiAiProviderConfig{"gateway", closed, "jwt", ""};
      });
  vm = std::make_unique<RemediationViewModel>(remediator, &pool);
  vm->setProperty("cardId", "leech");
  vm->generate();
  ASSERT_TRUE(settle([&] { return !vm->is_loading(); }));
  EXPECT_EQ(vm->error(),
            "The AI server could not be reached. Check its address in Settings and your connection, then try again.");
  EXPECT_TRUE(vm->proposal().isEmpty());
}

// Two accounts on one computer: a fix sheet built while one is signed in
// checks, shows and applies the card of whoever is signed in when asked.
TEST_F(RemediationTest, AfterASwitchOfAccountTheSheetWorksOnTheNewAccountsCard) {
  const std::string first = "0B7E4C1A-2F3D-4E5B-9A6C-7D8E9F0A1B2C";
  const std::string second = "1B7C3D9E-5F21-4E0A-8C6B-2D94F7E3BB02";
  // The failing card belongs to the second account alone, so a lookup under the first cannot
  // succeed by accident.
  exec("INSERT INTO decks (id, user_id, name) VALUES ('seconds', '" + second + R"(', 'Biology');
       INSERT INTO cards (id, deck_id, front_content, back_content, stability, lapses) VALUES
         ('second-leech', 'seconds', 'What is ATP?', 'Energy', 20.0, 4);
       INSERT INTO reviews (id, card_id, rating, interval_after) VALUES
         ('s1', 'second-leech', 'again', 1), ('s2', 'second-leech', 'good', 3);)");
  queue_proposal("Two facts share one card.");
  // Made directly through the core for the second account, so that a pending proposal exists
  // before the sheet is built.
  const auto made =
      db_->generate_remediation_proposal("second-leech", second, {"gateway", server.base_url(), "jwt", ""}).await();
  // Two layers: the call succeeded, and it returned a proposal.
  ASSERT_TRUE(made.has_value() && made->has_value());

  // Session, services and view model are declared in this order so that each is destroyed before
  // what it points to.
  app::test::SwitchableSession session;
  session.sign_in(first);
  app::AppServices services(
      {.clock = app::AppClock::system(), .core = [db = db_] { return db; }, .account_session = &session});
  RemediationViewModel fix;
  fix.set_services(&services);
  fix.setProperty("cardId", "second-leech");

  // The switch comes after the services and the card id are set. A user id remembered at either
  // step would be the first account's and fail the checks below.
  session.sign_in(second);
  fix.checkCandidate();
  ASSERT_TRUE(settle([&] { return fix.is_candidate(); })) << "checked as the first account";
  fix.fetchPending();
  ASSERT_TRUE(settle([&] { return !fix.proposal().isEmpty(); })) << "fetched the first account's proposals";
  EXPECT_EQ(fix.proposal().value("id").toString().toStdString(), (*made)->id);
  std::optional<bool> applied;
  QObject::connect(&fix, &RemediationViewModel::applied, [&](bool ok, int) { applied = ok; });
  fix.apply();
  ASSERT_TRUE(settle([&] { return applied.has_value(); }));
  EXPECT_TRUE(*applied) << fix.error().toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'seconds' AND front_content = 'What is ADP?'"), 1);
}

// A check, a read or a reject that fails is a note in the log: the
// learner's proposal is not touched by it, and the Debug Log counts no error.
TEST_F(RemediationTest, FailedChecksReadsAndRejectsAreNotesInTheLog) {
  app::TravikLogger logger{app::AppClock::system()};
  app::AppServices services({.clock = app::AppClock::system(), .core = [db = db_] { return db; }, .logger = &logger});
  auto& fix = model();
  fix.set_services(&services);
  queue_proposal("Two facts share one card.");
  fix.generate();
  ASSERT_TRUE(settle([&] { return !fix.is_loading(); }));
  ASSERT_FALSE(fix.proposal().isEmpty()) << fix.error().toStdString();

  // Dropped only after generate() has stored and shown a proposal, so the read and the reject fail
  // while there is still something to reject.
  exec("DROP TABLE remediation_proposals");
  fix.fetchPending();
  ASSERT_TRUE(settle([&] { return !fix.busy(); }));
  fix.reject();
  ASSERT_TRUE(settle([&] { return !fix.is_rejecting(); }));
  // The check fails for another reason: there is no card with this id.
  fix.setProperty("cardId", "no-such-card");
  fix.checkCandidate();
  ASSERT_TRUE(settle([&] { return !fix.busy(); }));

  // A set, so neither the order of the notes nor a repeated one matters.
  std::set<QString> contexts;
  for (const auto& entry : logger.entries()) {
    EXPECT_EQ(entry.level, app::LogLevel::info) << entry.context.toStdString() << ": " << entry.message.toStdString();
    contexts.insert(entry.context);
  }
  EXPECT_EQ(contexts, (std::set<QString>{"RemediationViewModel::fetchPending", "RemediationViewModel::reject",
                                         "RemediationViewModel::checkCandidate"}));
  EXPECT_EQ(logger.error_count(), 0);
  vm.reset();  // before the services it was given
  // Drained here because the services and the logger are locals, gone before TearDown runs.
  pool.waitForDone();
}

TEST_F(RemediationTest, FailuresInTheLearnersWords) {
  auto& refused = model("fine");  // not failing: the core refuses before asking
  refused.generate();
  ASSERT_TRUE(settle([&] { return !refused.is_loading(); }));
  EXPECT_FALSE(refused.error().isEmpty());
  EXPECT_EQ(server.request_count(), 0u);

  // The request itself succeeds with status 200; only the text inside cannot be parsed, which
  // gives a different message from a lost connection.
  server.enqueue(ScriptedReply::json(200, travik::testing::gateway_reply("not json at all", "m")));
  auto& unreadable = model();
  unreadable.generate();
  ASSERT_TRUE(settle([&] { return !unreadable.is_loading(); }));
  EXPECT_EQ(unreadable.error(), "The AI response was unreadable. Please try again.");

  using facade::FfiError;
  // Connection failures arrive as database errors too, so their text decides: "Couldn't connect to
  // server" gives the connection advice, while "disk I/O error" gives the general line. Invalid
  // input shows its own message.
  const std::vector<std::pair<FfiError, QString>> cases = {
      {FfiError::database("error sending request"),
       "Could not reach the AI provider. Check your connection and try again."},
      {FfiError::database("AI provider: Ollama request failed: Couldn't connect to server"),
       "Could not reach the AI provider. Check your connection and try again."},
      {FfiError::database("disk I/O error"), "Remediation failed. Please try again."},
      {FfiError::crypto("bad key"), "Remediation failed. Please try again."},
      {FfiError::invalid_input("Card is not failing"), "Card is not failing"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(explanations::remediation_error_text(error), text);
  EXPECT_EQ(explanations::audit_error_text(FfiError::database("x")), "The audit couldn't finish. Please try again.");
  EXPECT_EQ(explanations::audit_error_text(FfiError::not_found("Deck with id 'z'")), "Deck with id 'z'");
}

}  // namespace
}  // namespace travik::features
