// Quitting while model calls wait: on a local model server that sends one
// byte a second, or on one that says nothing at all. However the learner
// quits (a log-out's SIGTERM, Ctrl+Q), the process ends within 3 s with
// status 0, the server sees every connection closed, and a generation
// ended so leaves no drafts behind. The application runs as it runs
// (driven_travik.cpp), walked to its calls by clicks and keys.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "core/facade/travik_database.h"
#include "tests/app/shell/app_process.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/silent_server.h"

namespace {

using namespace std::chrono_literals;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;
using travik::testing::SilentServer;

constexpr qint64 kQuitMilliseconds = 3000;
constexpr int kStartMilliseconds = 120000;  // a cold start on a busy machine

// One deck and two sources to draft cards from.
std::string seed(const QString& data_dir) {
  QDir().mkpath(data_dir);
  auto db = travik::facade::TravikDatabase::open(QDir(data_dir).filePath("travik.db").toStdString(),
                                                 QDir(data_dir).filePath("media").toStdString());
  EXPECT_TRUE(db.has_value());
  if (!db) return {};
  auto deck = (*db)->create_deck("local", "Cell biology", "");
  EXPECT_TRUE(deck.has_value());
  for (const char* text : {"ATP is the energy currency of the cell.", "Mitochondria make most of the ATP."}) {
    EXPECT_TRUE((*db)->process_document("local", "notes.md", "md", text).await().has_value());
  }
  return deck ? deck->id : std::string();
}

std::size_t drafts_in(const QString& data_dir, const std::string& deck_id) {
  auto db = travik::facade::TravikDatabase::open(QDir(data_dir).filePath("travik.db").toStdString(),
                                                 QDir(data_dir).filePath("media").toStdString());
  if (!db) return 99;
  auto pending = (*db)->get_pending_cards(deck_id, "local").await();
  return pending ? pending->size() : 99;
}

// An answer of the local model server that comes one byte a second, for
// longer than any test runs.
ScriptedReply one_byte_a_second() {
  std::string lines;
  for (int i = 0; i < 20; ++i)
    lines += R"({"model":"llama3","message":{"role":"assistant","content":"A"},"done":false})"
             "\n";
  ScriptedReply reply = ScriptedReply::stream(travik::testing::split_every(lines, 1), "application/x-ndjson");
  reply.pause = 1s;
  return reply;
}

enum class Quit { sigterm, ctrl_q };

struct Case {
  const char* name;
  const char* walk;
  bool silent;  // the model says nothing; else it sends one byte a second
  Quit quit;
};

class QuitDuringCalls : public ::testing::TestWithParam<Case> {};

TEST_P(QuitDuringCalls, TheProcessEndsInTimeClosingEveryConnectionAndStoringNoDrafts) {
  const Case& c = GetParam();
  travik::app::test::ensure_qt_application();
  LlmTestServer trickling(8);
  SilentServer silent;
  for (int i = 0; i < 8; ++i) trickling.enqueue(one_byte_a_second());
  const QString model = QString::fromStdString(c.silent ? silent.base_url() : trickling.base_url());
  const auto asked = [&] { return c.silent ? silent.connections() : trickling.request_count(); };
  // Every call of the walk waits on the model: the silent server cannot
  // tell them apart; the other tells a chat turn (streamed) from a
  // generation (one JSON answer).
  const auto all_called = [&] {
    if (c.silent) return silent.connections() > 0;
    const auto requests = trickling.requests();
    const auto sent = [&](const char* fragment) {
      return std::ranges::any_of(requests, [&](const auto& r) { return r.body.find(fragment) != std::string::npos; });
    };
    const QByteArray walk(c.walk);
    return (!walk.contains("chat") || sent(R"("stream":true)")) &&
           (!walk.contains("generate") || sent(R"("format":"json")"));
  };

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = travik::app::test::app_environment(home);
  travik::app::test::write_file(home.filePath("config/Travik/settings.ini"),
                                ("[General]\ntravik.onboarding.completed=true\ntravik.tour.version.seen=1\n"
                                 "ai_base_url=" +
                                 model + "\nai_model=llama3\n")
                                    .toUtf8());
  const QString data_dir = home.filePath("data/Travik");
  const std::string deck_id = seed(data_dir);
  environment.insert("TRAVIK_WALK", c.walk);

  QProcess app;
  app.setProcessEnvironment(environment);
  app.setProcessChannelMode(QProcess::MergedChannels);
  app.start(TRAVIK_DRIVEN_BINARY, {"-uiScreen=trbrain"});
  QByteArray output;
  while (!output.contains("[walk] done") && app.waitForReadyRead(kStartMilliseconds)) output += app.readAll();
  ASSERT_TRUE(output.contains("[walk] done")) << output.toStdString();
  QElapsedTimer waiting;
  waiting.start();
  while (!all_called() && waiting.elapsed() < kStartMilliseconds) {
    if (app.waitForReadyRead(50)) output += app.readAll();
  }
  ASSERT_TRUE(all_called()) << "the calls did not reach the model; the application said:\n" << output.toStdString();

  QElapsedTimer quitting;
  quitting.start();
  if (c.quit == Quit::sigterm) {
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
  } else {
    app.write("quit\n");
  }
  ASSERT_TRUE(app.waitForFinished(30000)) << "still running 30 s after the quit";
  EXPECT_LT(quitting.elapsed(), kQuitMilliseconds);
  output += app.readAll();
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
  // The calls ended because the quit ended them, not because time ran out.
  EXPECT_FALSE(output.contains("quitting took longer")) << output.toStdString();

  const std::size_t connections = asked();
  for (std::size_t i = 0; i < connections; ++i) {
    const auto closed = c.silent ? silent.wait_for_client_close(5s) : trickling.wait_for_client_close(5s);
    EXPECT_TRUE(closed.has_value()) << "connection " << i << " of " << connections << " was left open";
  }
  EXPECT_EQ(drafts_in(data_dir, deck_id), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOfQuitting, QuitDuringCalls,
    ::testing::Values(Case{"a chat reply and a generation, a log-out", "generate,chat", false, Quit::sigterm},
                      Case{"a chat reply and a generation, Ctrl+Q", "generate,chat", false, Quit::ctrl_q},
                      Case{"a batch generation on a silent model, Ctrl+Q", "batch", true, Quit::ctrl_q}),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(info.param.walk == std::string("batch") ? "BatchOnSilentModel" : "ChatAndGeneration") +
             (info.param.quit == Quit::sigterm ? "BySigterm" : "ByCtrlQ");
    });

}  // namespace
