// A start of Travik while an earlier one is quitting and does not answer
// (here frozen by SIGSTOP right after its SIGTERM) never ends showing
// nothing: it says so in a window of its own while it waits, and once the
// earlier one has ended it opens Travik's window.
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/app/shell/app_process.h"
#include "tests/app/shell/qt_application.h"

namespace {

constexpr int kStartMilliseconds = 120000;  // a cold start on a busy machine

// Reads `process` until its output holds `line` or it ends.
bool read_until(QProcess& process, QByteArray& output, const QByteArray& line) {
  while (!output.contains(line) && process.waitForReadyRead(kStartMilliseconds)) output += process.readAll();
  return output.contains(line);
}

void start_travik(QProcess& process, const QProcessEnvironment& environment) {
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(TRAVIK_APP_BINARY, {});
}

TEST(LaterStartWhileQuitting, SaysSoInAWindowAndOpensTravikOnceTheEarlierOneHasEnded) {
  travik::app::test::ensure_qt_application();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = travik::app::test::app_environment(home);
  environment.insert("TRAVIK_STARTUP_PROBE", "1");  // says when a window painted and start-up finished

  QProcess earlier;
  start_travik(earlier, environment);
  QByteArray earlier_output;
  ASSERT_TRUE(read_until(earlier, earlier_output, "start-up finished")) << earlier_output.toStdString();
  const auto pid = static_cast<pid_t>(earlier.processId());
  ::kill(pid, SIGTERM);  // a log-out...
  ::kill(pid, SIGSTOP);  // ...that this process is too busy to answer for now

  QProcess later;
  start_travik(later, environment);
  QByteArray later_output;
  // Only a notice can paint while the earlier process holds the instance.
  EXPECT_TRUE(read_until(later, later_output, "first frame")) << later_output.toStdString();
  EXPECT_TRUE(later_output.contains("does not answer")) << later_output.toStdString();
  EXPECT_EQ(later.state(), QProcess::Running) << "the later start ended; its output: " << later_output.toStdString();

  ::kill(pid, SIGCONT);
  ASSERT_TRUE(earlier.waitForFinished(30000));
  EXPECT_EQ(earlier.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(earlier.exitCode(), 0);
  EXPECT_TRUE(read_until(later, later_output, "start-up finished")) << later_output.toStdString();

  ::kill(static_cast<pid_t>(later.processId()), SIGTERM);
  ASSERT_TRUE(later.waitForFinished(30000));
  EXPECT_EQ(later.exitCode(), 0) << later_output.toStdString();
}

}  // namespace
