/*
 * Pins how a list of arguments becomes one of four results: a timeline request, a render request,
 * a plain run of the widgets or an error. The parser is given the current time as an argument, so
 * the tests pass a fixed clock and compare times exactly. One table drives the timeline form with
 * its refusals, and two smaller tests cover the empty list and rendering.
 */
#include "widgets/provider/command_line.h"

#include <gtest/gtest.h>

namespace travik::widgets {
namespace {

// Differs from the times passed with --now below, so a request carrying this value shows the
// fallback to the given clock.
const QDateTime kClock(QDate(2025, 1, 1), QTime(9, 0));

TEST(WidgetCommandLineTest, Table) {
  struct Case {
    QStringList args;
    bool ok;
    QString kind = {};
    QString deck = {};
    QDateTime now = {};
  };
  // A --now without a zone is read as local time and one ending in Z as UTC. Rows that end after
  // false leave the other fields at their defaults, since a refused row never reads them.
  const Case cases[] = {
      {{"--print-timeline"}, true, "TravikWidget", "", kClock},
      {{"--print-timeline", "--kind", "TravikMinimalWidget", "--deck", "d1", "--now", "2025-03-10T10:20"},
       true,
       "TravikMinimalWidget",
       "d1",
       QDateTime(QDate(2025, 3, 10), QTime(10, 20))},
      {{"--print-timeline", "--now", "2025-03-10T10:20:00.000Z"},
       true,
       "TravikWidget",
       "",
       QDateTime(QDate(2025, 3, 10), QTime(10, 20), Qt::UTC)},
      {{"--print-timeline", "--kind", "Other"}, false},
      {{"--print-timeline", "--now", "tomorrow"}, false},
      {{"--print-timeline", "--now"}, false},
      {{"--print-timeline", "extra"}, false},
      {{"--frobnicate"}, false},
      {{"--print-timeline", "--render", "small", "--out", "x.png"}, false},
      {{"--kind", "TravikWidget"}, false},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_command_line(c.args, kClock);
    // Null only says that this is no timeline request. For such rows std::get further down throws
    // unless the result is an error, so a render request or a plain run cannot pass as a refusal.
    const auto* request = std::get_if<PrintTimeline>(&parsed);
    ASSERT_EQ(request != nullptr, c.ok) << c.args.join(' ').toStdString();
    if (!request) {
      EXPECT_FALSE(std::get<CommandLineError>(parsed).message.isEmpty());
      continue;
    }
    EXPECT_EQ(request->kind, c.kind);
    EXPECT_EQ(request->deck_id, c.deck);
    EXPECT_EQ(request->now, c.now) << c.args.join(' ').toStdString();
  }
}

TEST(WidgetCommandLineTest, NoArgumentsShowTheWidgetsOnTheDesktop) {
  EXPECT_TRUE(std::holds_alternative<RunWidgets>(parse_command_line({}, kClock)));
}

TEST(WidgetCommandLineTest, RenderTable) {
  const auto render = [](QStringList args) { return parse_command_line(args, kClock); };
  const auto ok = render({"--render", "minimal", "--out", "/tmp/x.png", "--deck", "d", "--now", "2025-03-10T10:20"});
  ASSERT_TRUE(std::holds_alternative<RenderWidget>(ok));
  EXPECT_EQ(std::get<RenderWidget>(ok).family, "minimal");
  EXPECT_EQ(std::get<RenderWidget>(ok).out, "/tmp/x.png");
  EXPECT_EQ(std::get<RenderWidget>(ok).deck_id, "d");
  EXPECT_EQ(std::get<RenderWidget>(ok).now, QDateTime(QDate(2025, 3, 10), QTime(10, 20)));
  EXPECT_TRUE(std::holds_alternative<CommandLineError>(render({"--render", "huge", "--out", "x.png"})));
  EXPECT_TRUE(std::holds_alternative<CommandLineError>(render({"--render", "small"})));
}

}  // namespace
}  // namespace travik::widgets
