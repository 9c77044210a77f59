/*
 * Drives the tutor chat view model over two cores. The first is a fake whose replies can be held
 * at gates, so that overlaps and late answers are staged in a fixed order. The second is the real
 * facade talking to a scripted local model server, where stalls, broken streams and oversized
 * answers pass through the whole chain. In both, a test fills the input field, calls send() and
 * lets a pool thread wait for the reply while it spins the event loop. Results are read from the
 * message list, the flags and the error text, and over the facade from the stored messages too.
 */
#include "app/features/tutor/chat_view_model.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSettings>
#include <QTest>
#include <deque>
#include <memory>

#include "app/shell/frame/work_pools.h"
#include "app/features/tutor/facade_tutor_chat_core.h"
#include "app/ui/markdown/markdown_block_rows.h"
#include "app/ui/markdown/streaming_markdown.h"
#include "core/facade/explain_stream_task.h"
#include "app/shell/ai/ai_effort.h"
#include "tests/app/features/tutor/fake_gate.h"
#include "app/ui/settings_file.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::tutor {
namespace {

using facade::FfiChatMessage;
using facade::FfiContextAction;

// Replies wait at their gate; what the chat asked for is kept.
class FakeChatCore final : public TutorChatCore {
 public:
  // A null gate means the answer is given at once.
  struct Reply {
    std::shared_ptr<test::Gate> gate;
    std::expected<FfiChatMessage, QString> answer;
  };

  bool available() override { return open; }
  facade::FfiAiProviderConfig current_config() override { return {"ollama", "http://127.0.0.1:1", "", "m"}; }
  std::expected<FfiChatMessage, QString> send_chat_message(const ChatSendRequest& request) override {
    Reply reply;
    {
      // The lock covers only the recording and the taking of a reply. Waiting at the gate under it
      // would block cancel_reply(), a second send and the tests that count requests.
      std::lock_guard lock(mutex);
      requests.push_back(request);
      // Replies go out in order of arrival, and front() needs one to be there: queue a reply
      // before each send that reaches the core.
      reply = replies.front();
      replies.pop_front();
    }
    if (reply.gate) reply.gate->pass();
    return reply.answer;
  }
  void cancel_reply(const std::string& token) override {
    std::lock_guard lock(mutex);
    // Only notes the token and leaves the gate shut, so a cancelled reply still comes back later.
    // The tests use this to show that a late answer is dropped.
    cancelled.push_back(token);
  }
  std::optional<FfiContextAction> check_chat_context_policy(const std::string& model,
                                                            const std::vector<FfiChatMessage>& messages) override {
    checked_models.push_back(model);
    return policy;
  }
  std::expected<std::vector<FfiChatMessage>, QString> compact_chat_messages(
      const std::vector<FfiChatMessage>& messages, const facade::FfiAiProviderConfig&) override {
    // Passes the gate first, then counts, so a failed compaction is counted as well. A success
    // returns a single system message in place of the whole history.
    if (compact_gate) compact_gate->pass();
    ++compactions;
    if (!compact_error.isEmpty()) return std::unexpected(compact_error);
    return std::vector<FfiChatMessage>{{"summary", "system", "[Earlier conversation summary]\nshort", "", 0, "", 0}};
  }

  // Changes the queue without taking the lock, so call it while no send is running.
  void reply_with(const std::string& content, std::shared_ptr<test::Gate> gate = nullptr) {
    replies.push_back(
        {std::move(gate), FfiChatMessage{"r-" + content, "assistant", content, "2025-01-01 10:00:00", 3, "", 0}});
  }

  std::mutex mutex;
  bool open = true;
  std::deque<Reply> replies;
  std::vector<ChatSendRequest> requests;
  std::vector<std::string> cancelled;
  std::vector<std::string> checked_models;
  FfiContextAction policy = FfiContextAction::Proceed;
  std::shared_ptr<test::Gate> compact_gate;
  QString compact_error;
  int compactions = 0;
};

class ChatViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
  // Runs before the members are destroyed, so calls still on the pool end while the core and the
  // view model exist.
  ~ChatViewModelTest() override { pool_.waitForDone(); }

  void say(const QString& text) {
    model_.set_input_text(text);
    model_.send();
  }
  // Looks at both flags because a turn can lead straight into a compaction without a call from the
  // test. Gives false if they are not both down within 5 s.
  bool settle() {
    return QTest::qWaitFor([&] { return !model_.is_sending() && !model_.is_compacting(); }, 5000);
  }
  std::vector<std::string> contents() {
    std::vector<std::string> out;
    for (const auto& message : model_.messages()->messages()) out.push_back(message.content);
    return out;
  }

  app::test::DocumentedSettingsFile settings_;
  travik::app::WaitingPool pool_;
  std::shared_ptr<FakeChatCore> core_ = std::make_shared<FakeChatCore>();
  ChatViewModel model_{core_, &pool_};
};

TEST_F(ChatViewModelTest, ASendAddsTheTrimmedQuestionThenTheReply) {
  say(" \n\t ");
  EXPECT_EQ(model_.message_count(), 0);
  EXPECT_EQ(model_.input_text(), " \n\t ");  // blank text stays, nothing is sent

  core_->reply_with("four");
  say("  what is 2+2?\n");
  EXPECT_EQ(model_.input_text(), "");
  // The reply has no gate, yet the flag must still be up: the end of the turn takes effect only
  // once the event loop runs, in settle().
  EXPECT_TRUE(model_.is_sending());
  ASSERT_TRUE(settle());
  EXPECT_EQ(contents(), (std::vector<std::string>{"what is 2+2?", "four"}));
  ASSERT_EQ(core_->requests.size(), 1u);
  EXPECT_EQ(core_->requests[0].user_id, "local");
  // The request carries the same trimmed text as the bubble: "  what is 2+2?\n" became "what is
  // 2+2?".
  EXPECT_EQ(core_->requests[0].message, "what is 2+2?");
  EXPECT_EQ(core_->requests[0].chat_id, model_.chat_id());
  EXPECT_EQ(core_->checked_models, (std::vector<std::string>{"m"}));
}

TEST_F(ChatViewModelTest, TheStoredEffortReachesTheNextSend) {
  // model_ already exists at this point, so the effort has to be read from the settings at the
  // send, not when the view model is built.
  app::store_effort(ui::standard_settings_file(), app::AIEffort::thinking);
  core_->reply_with("a");
  say("q");
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->requests.at(0).effort, facade::FfiAiEffort::Thinking);
}

TEST_F(ChatViewModelTest, AFailedSendKeepsTheQuestionAndStillChecksTheContext) {
  core_->replies.push_back({nullptr, std::unexpected(QStringLiteral("Database error: model down"))});
  // The warning below can come only from the context check, so seeing it after an error proves
  // that the check also follows a failed send.
  core_->policy = FfiContextAction::WarnUser;
  say("q");
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "Failed to get response: Database error: model down");
  EXPECT_EQ(contents(), std::vector<std::string>{"q"});
  EXPECT_TRUE(model_.show_compaction_warning());

  core_->reply_with("a");
  core_->policy = FfiContextAction::Proceed;
  say("again");
  EXPECT_EQ(model_.error(), "");  // the next send clears it
  ASSERT_TRUE(settle());
  EXPECT_FALSE(model_.show_compaction_warning());
}

// The question gets its bubble although nothing goes out, and the context check is skipped. It is
// all settled within send(), so there is no wait.
TEST_F(ChatViewModelTest, WithoutADatabaseTheQuestionStaysWithAnError) {
  core_->open = false;
  say("q");
  EXPECT_FALSE(model_.is_sending());
  EXPECT_EQ(model_.error(), "Database not available");
  EXPECT_EQ(contents(), std::vector<std::string>{"q"});
  EXPECT_TRUE(core_->checked_models.empty());
}

// A new chat in the middle of a reply ends that turn first (the core is
// told to stop it), the late reply shows nowhere, and the next question of
// the new chat gets its bubble, leaves the field and is answered.
TEST_F(ChatViewModelTest, ANewChatEndsTheRunningTurnFirst) {
  auto gate = std::make_shared<test::Gate>();
  core_->reply_with("old answer", gate);
  core_->reply_with("new answer");
  say("old question");
  // Waits until the first request has taken "old answer" from the queue. Otherwise the second send
  // could take it, and the order of the replies would be left to chance.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard l(core_->mutex);
        return core_->requests.size() == 1;
      },
      5000));
  const std::string old_chat = model_.chat_id();
  model_.startNewChat();
  EXPECT_NE(model_.chat_id(), old_chat);
  EXPECT_EQ(model_.message_count(), 0);
  EXPECT_FALSE(model_.is_sending());  // the old turn is over for the learner
  say("new question");
  EXPECT_EQ(model_.input_text(), "");
  EXPECT_EQ(contents(), std::vector<std::string>{"new question"});
  EXPECT_TRUE(model_.is_sending());
  // Opened only now, so the old reply arrives while the new question is out. It must neither show
  // up nor end the new turn.
  gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(contents(), (std::vector<std::string>{"new question", "new answer"}));
  pool_.waitForDone();
  std::lock_guard lock(core_->mutex);
  ASSERT_EQ(core_->requests.size(), 2u);
  // Exactly one token, that of the first request: the new chat's turn must not be cancelled along
  // with the old one.
  EXPECT_EQ(core_->cancelled, std::vector<std::string>{core_->requests[0].token});
}

// A reply that takes long can be given up: the working row goes at once,
// the question stays, the late reply is dropped, and the next question is
// answered as usual.
TEST_F(ChatViewModelTest, AReplyStillOutCanBeCancelled) {
  auto gate = std::make_shared<test::Gate>();
  core_->reply_with("too late", gate);
  core_->reply_with("next answer");
  say("slow question");
  ASSERT_TRUE(model_.is_sending());
  // There is no wait for the request before this, so the cancel may come before the pool thread
  // has reached the core. The request is expected to be made all the same, once.
  model_.cancelReply();
  EXPECT_FALSE(model_.is_sending());
  EXPECT_EQ(contents(), std::vector<std::string>{"slow question"});
  gate->open();
  pool_.waitForDone();
  {
    // The core was told to stop that turn.
    std::lock_guard lock(core_->mutex);
    ASSERT_EQ(core_->requests.size(), 1u);
    EXPECT_EQ(core_->cancelled, std::vector<std::string>{core_->requests[0].token});
  }
  // waitForDone() only ends the threads. A result posted to this thread arrives when events are
  // processed, so without this line the late reply would have had no chance to appear.
  QCoreApplication::processEvents();
  EXPECT_EQ(contents(), std::vector<std::string>{"slow question"});
  EXPECT_TRUE(model_.error().isEmpty());

  say("next question");
  ASSERT_TRUE(settle());
  EXPECT_EQ(contents(), (std::vector<std::string>{"slow question", "next question", "next answer"}));
}

TEST_F(ChatViewModelTest, OverlappingSendsKeepTheWorkingRowUntilBothEnd) {
  auto first = std::make_shared<test::Gate>();
  auto second = std::make_shared<test::Gate>();
  core_->reply_with("one", first);
  core_->reply_with("two", second);
  say("a");
  // The first send must have taken "one" before the second starts, or the gates would belong to
  // the wrong questions.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard l(core_->mutex);
        return core_->requests.size() == 1;
      },
      5000));
  say("b");
  first->open();
  // Three messages are "a", "b" and the first reply. One turn has ended and one has not, so the
  // flag has to follow the number of turns still out, not the last one to finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.message_count() == 3; }, 5000));
  EXPECT_TRUE(model_.is_sending());
  second->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.message_count(), 4);
}

TEST_F(ChatViewModelTest, TheCoreCompactsALongChatByItself) {
  // The test never calls compact(); this answer to the check after the reply starts it. The
  // question and its reply are then replaced by the one summary message.
  core_->policy = FfiContextAction::AutoCompact;
  core_->reply_with("a");
  say("q");
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->compactions, 1);
  EXPECT_EQ(contents(), std::vector<std::string>{"[Earlier conversation summary]\nshort"});
}

TEST_F(ChatViewModelTest, CompactingByHandTurnsTheWarningOffAndRunsOneAtATime) {
  core_->policy = FfiContextAction::WarnUser;
  core_->reply_with("a");
  say("q");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(model_.show_compaction_warning());

  // Holds the first compaction open, so the second call is sure to overlap it. The count of 1
  // further down shows that it was not merely delayed.
  core_->compact_gate = std::make_shared<test::Gate>();
  model_.compact();
  model_.compact();  // ignored while one runs
  EXPECT_TRUE(model_.is_compacting());
  core_->compact_gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->compactions, 1);
  EXPECT_FALSE(model_.show_compaction_warning());
  EXPECT_EQ(model_.message_count(), 1);

  // A failed model call in the shared words, a database failure as it came.
  const struct {
    QString failure;
    QString shown;
  } failures[] = {
      {"Database error: busy", "Couldn't compact chat history: Database error: busy"},
      {"Database error: AI provider: Gateway error 502 Bad Gateway: <html>upstream</html>",
       "Couldn't compact chat history: The AI server answered with an error (502). Try again in a moment."},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.failure.toStdString());
    core_->compact_error = f.failure;
    // The successful compaction turned the warning off, so it is put back by hand. A failure must
    // leave it on, since the chat is still as long as before.
    model_.set_show_compaction_warning(true);
    model_.compact();
    ASSERT_TRUE(settle());
    // Compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(model_.error().toStdString(), f.shown.toStdString());
    EXPECT_TRUE(model_.show_compaction_warning());
    // This one message is the summary from the compaction that worked; a failed one leaves the
    // list alone.
    EXPECT_EQ(model_.message_count(), 1);
  }
}

}  // namespace
}  // namespace travik::features::tutor

namespace travik::features::tutor {
namespace {

// The chat over the real facade and a slow local model server: the limit is
// the server's silence, not the length of the answer, and a reply given up
// stops the model's turn in the core.
class ChatOverFacadeTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
  }
  void TearDown() override {
    // The view model goes first, then its calls are waited for, while the server they talk to is
    // still there.
    model_.reset();
    pool_.waitForDone();
  }
  // Builds a new view model on each call and destroys the one before, so a reference from an
  // earlier call is no longer valid. The database handle and the address are captured by value, so
  // the core does not reach back into the fixture for them.
  ChatViewModel& chat(facade::ChatReplyLimits limits) {
    auto core = std::make_shared<FacadeTutorChatCore>([db = db_] { return db; },
                                                      [url = server_.base_url()] {
                                                        return facade::FfiAiProviderConfig{"ollama", url, "", "llama3"};
                                                      },
                                                      limits);
    model_ = std::make_unique<ChatViewModel>(core, &pool_);
    return *model_;
  }
  // The content goes into the JSON as it is, so a line break must be passed as a backslash and an
  // n. An answer normally ends with an empty line whose done is true.
  static std::string line(const std::string& content, bool done = false) {
    return R"({"model":"llama3","message":{"role":"assistant","content":")" + content + R"("},"done":)" +
           (done ? "true" : "false") + "}\n";
  }
  // Reads what the database holds, not what the chat shows. A failed read gives an empty list,
  // which makes the caller's comparison fail.
  std::vector<std::string> stored_roles(const std::string& chat_id) {
    std::vector<std::string> roles;
    if (auto stored = db_->get_chat_messages(chat_id, "local").await()) {
      for (const auto& message : *stored) roles.push_back(message.role);
    }
    return roles;
  }

  app::test::DocumentedSettingsFile settings_;
  travik::testing::LlmTestServer server_;
  travik::app::WaitingPool pool_;
  std::unique_ptr<ChatViewModel> model_;
};

// 1.8 s of answer with 600 ms between its parts, under a 1.5 s limit.
TEST_F(ChatOverFacadeTest, ASlowModelThatKeepsWritingIsAnswered) {
  auto reply = travik::testing::ScriptedReply::stream(
      {line("Mitochondria "), line("make "), line("ATP."), line("", true)}, "application/x-ndjson");
  reply.pause = std::chrono::milliseconds(600);
  server_.enqueue(reply);
  // The silence limit must start anew with each part: 600 ms fits within 1500 ms, while the three
  // pauses together make 1800 ms. The 30 s total plays no part here.
  auto& model = chat({.silence = std::chrono::milliseconds(1500), .total = std::chrono::seconds(30)});
  model.set_input_text("What do mitochondria do?");
  model.send();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_sending(); }, 20000));
  EXPECT_TRUE(model.error().isEmpty()) << model.error().toStdString();
  ASSERT_EQ(model.message_count(), 2);
  EXPECT_EQ(model.messages()->messages()[1].content, "Mitochondria make ATP.");
}

TEST_F(ChatOverFacadeTest, StoppingAReplyStopsTheModelsTurn) {
  auto stalled = travik::testing::ScriptedReply::stream({line("Mito")}, "application/x-ndjson");
  stalled.ending = travik::testing::ScriptedReply::Ending::Stall;
  // Well above the 6 s allowed below, so a turn that sat out the stall cannot pass as one that was
  // stopped.
  stalled.stall = std::chrono::seconds(10);
  server_.enqueue(stalled);
  auto& model = chat({});
  model.set_input_text("What do mitochondria do?");
  model.send();
  // The cancel must hit a call that has already reached the server, not one still waiting to
  // start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.request_count() == 1; }, 10000));
  QElapsedTimer timer;
  timer.start();
  model.cancelReply();
  EXPECT_FALSE(model.is_sending());
  pool_.waitForDone();
  EXPECT_LT(timer.elapsed(), 6000);  // the turn ended with the cancel, not with the stall
  // "Mito" may have arrived by then, but a reply given up is not stored, not even in part.
  EXPECT_EQ(stored_roles(model.chat_id()), std::vector<std::string>{"user"});
  EXPECT_EQ(model.message_count(), 1);
  EXPECT_TRUE(model.error().isEmpty());
}

// A model call that fails after a first answered turn: the chat says what
// went wrong in the learner's words, never as a database error, and keeps
// the question.
TEST_F(ChatOverFacadeTest, AFailedModelCallMidChatSaysWhatWentWrong) {
  using travik::testing::ScriptedReply;
  auto cut_off = ScriptedReply::stream({line("Mito"), line("chondria")}, "application/x-ndjson");
  // The stream breaks off after two parts without a closing line, so the text received so far must
  // not be taken for a finished answer.
  cut_off.ending = ScriptedReply::Ending::Abort;
  const struct {
    const char* name;
    ScriptedReply failure;
    QString shown;
  } cases[] = {
      {"a 500 with a plain body", ScriptedReply::text(500, "internal trouble"),
       "The AI server answered with an error (500). Try again in a moment."},
      {"a 503 with a JSON body", ScriptedReply::json(503, R"({"error":"overloaded"})"),
       "The AI server answered with an error (503). Try again in a moment."},
      {"a server killed mid-reply", cut_off, "The AI server stopped in the middle of its answer. Try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server hands out its replies in the order queued: the good one serves the first
    // question, the failing one the second.
    server_.enqueue(ScriptedReply::stream({line("ATP."), line("", true)}, "application/x-ndjson"));
    server_.enqueue(c.failure);
    auto& model = chat({});
    model.set_input_text("What do mitochondria make?");
    model.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_sending(); }, 20000));
    // Makes sure the first turn went well, so the error checked below can only come from the
    // second.
    ASSERT_TRUE(model.error().isEmpty()) << model.error().toStdString();
    model.set_input_text("And how?");
    model.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_sending(); }, 20000));
    EXPECT_EQ(model.error().toStdString(), c.shown.toStdString());
    EXPECT_FALSE(model.error().contains("Database error"));
    // The failed turn leaves its question in the database without an answer after it.
    EXPECT_EQ(stored_roles(model.chat_id()), (std::vector<std::string>{"user", "assistant", "user"}));
  }
}

// Send, new chat, send again, over a model server whose first turn stalls:
// the first turn ends at the new chat (it stores no reply and does not wait
// for the stall), the second question is answered in the new chat.
TEST_F(ChatOverFacadeTest, ANewChatInTheMiddleOfAReplyEndsThatTurn) {
  auto stalled = travik::testing::ScriptedReply::stream({line("Mito")}, "application/x-ndjson");
  stalled.ending = travik::testing::ScriptedReply::Ending::Stall;
  stalled.stall = std::chrono::seconds(10);
  server_.enqueue(stalled);
  server_.enqueue(travik::testing::ScriptedReply::stream({line("ATP."), line("", true)}, "application/x-ndjson"));
  auto& model = chat({});
  model.set_input_text("What do mitochondria do?");
  model.send();
  // Taken before startNewChat() changes the id, as the old chat's stored messages are checked at
  // the end.
  const std::string old_chat = model.chat_id();
  // Makes the first turn take the stalled reply. If the new chat came sooner, the second question
  // might get it instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.request_count() == 1; }, 10000));
  QElapsedTimer timer;
  timer.start();
  model.startNewChat();
  EXPECT_FALSE(model.is_sending());
  model.set_input_text("What do they make?");
  model.send();
  EXPECT_EQ(model.input_text(), "");
  EXPECT_EQ(model.message_count(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_sending(); }, 20000));
  pool_.waitForDone();
  EXPECT_LT(timer.elapsed(), 6000);  // the first turn ended with the new chat, not with the stall
  EXPECT_TRUE(model.error().isEmpty()) << model.error().toStdString();
  ASSERT_EQ(model.message_count(), 2);
  EXPECT_EQ(model.messages()->messages()[1].content, "ATP.");
  EXPECT_EQ(stored_roles(old_chat), std::vector<std::string>{"user"});
  EXPECT_EQ(stored_roles(model.chat_id()), (std::vector<std::string>{"user", "assistant"}));
}

// Runaway replies, flat and of nested quotes: each is cut at the cap, and
// its bubble gets a bounded number of blocks of a piece of text each, shown
// a slice per turn of the event loop.
TEST_F(ChatOverFacadeTest, AHugeReplyIsCutAndDrawnInBoundedSlices) {
  const std::pair<const char*, std::string> shapes[] = {
      {"flat", "The matrix holds **enzymes** and `DNA`. "},
      {"nested quotes", std::string(200, '>') + " deeper\\n"},
  };
  for (const auto& [name, unit] : shapes) {
    SCOPED_TRACE(name);
    std::string piece;
    while (piece.size() < 1024) piece += unit;
    std::vector<std::string> body;
    // The flat unit has 40 characters, so a piece is 26 units or 1040 bytes, and 2017 such lines
    // take the body just past 2 MiB.
    for (std::size_t sent = 0; sent < 2 * 1024 * 1024; sent += piece.size()) body.push_back(line(piece));
    body.push_back(line("", true));
    server_.enqueue(travik::testing::ScriptedReply::stream(std::move(body), "application/x-ndjson"));
    auto& model = chat({});
    model.set_input_text("Tell me everything.");
    model.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_sending(); }, 60000));
    ASSERT_TRUE(model.error().isEmpty()) << model.error().toStdString();
    ASSERT_EQ(model.message_count(), 2);
    const std::string& reply = model.messages()->messages()[1].content;
    // An exact size, not an upper bound: the text is kept right up to the cap and the note is
    // added after it.
    EXPECT_EQ(reply.size(), facade::kExplanationTextCap + facade::kReplyCutShortNote.size());
    EXPECT_TRUE(reply.ends_with("_(The reply was cut short here: it was longer than Travik shows.)_"));

    const QVariantList blocks =
        model.messages()->data(model.messages()->index(1), ChatMessageList::BlocksRole).toList();
    ASSERT_FALSE(blocks.isEmpty());
    // The bound is a fixed number of blocks plus one for each kOpenPieceLimit bytes of the reply.
    // The division rounds down, which the extra 2 more than covers.
    EXPECT_LE(blocks.size(), static_cast<qsizetype>(ui::StreamingMarkdown::kMaxBlocks +
                                                    reply.size() / ui::StreamingMarkdown::kOpenPieceLimit + 2));
    for (const QVariant& block : blocks) {
      ASSERT_LE(block.toMap().value("plain").toString().size(),
                static_cast<qsizetype>(ui::StreamingMarkdown::kOpenPieceLimit));
    }
    ui::MarkdownBlockRows rows;
    rows.set_blocks(blocks);
    // The first turn shows at least one row and no more than one slice.
    EXPECT_GE(rows.count(), 1);
    // A reply with fewer blocks than one slice may show them all at once, hence the smaller of the
    // two.
    EXPECT_LE(rows.count(), std::min<int>(ui::kSliceRows, static_cast<int>(blocks.size())));
    // The remaining rows are added only while the event loop runs, so this wait is what lets them
    // in; in the end no block may be missing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.count() == blocks.size(); }, 10000));
  }
}

}  // namespace
}  // namespace travik::features::tutor
