// The backend's clock as its answers measure it: the bounds one answer
// gives, an offset that holds still under steady answers and moves when
// this computer's clock does, answers that say nothing, and the measure
// taken from the real backend's answers while its clock is moved.
#include "app/shell/backend/server_clock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <fstream>

#include "app/shell/backend/clock_notice.h"
#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {
namespace {

// RFC 7231's example date, 784111777 s after 1970 (its Unix time).
constexpr qint64 kDateMs = 784'111'777'000;
constexpr const char* kDate = "Sun, 06 Nov 1994 08:49:37 GMT";
// One minute later, as the server writes it.
constexpr const char* kMinuteLater = "Sun, 06 Nov 1994 08:50:37 GMT";

TEST(HttpDate, OnlyTheFixedFormInGmtIsRead) {
  const struct {
    const char* text;
    std::optional<qint64> ms;
  } cases[] = {
      {kDate, kDateMs},
      {"  Sun, 06 Nov 1994 08:49:37 GMT ", kDateMs},
      {kMinuteLater, kDateMs + 60'000},
      {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},  // the obsolete RFC 850 form
      {"Sun Nov  6 08:49:37 1994", std::nullopt},        // asctime
      {"Sun, 06 Nov 1994 08:49:37 +0100", std::nullopt},
      {"Mon, 06 Nov 1994 08:49:37 GMT", std::nullopt},  // 6 November 1994 was a Sunday
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(http_date_ms(c.text), c.ms) << c.text;
}

struct Answer {
  qint64 sent_ms, heard_ms;
  const char* date;
};

TEST(ServerClock, AnswersBoundTheOffsetAndOnlyAnAnswerThatLeavesItOutMovesIt) {
  const struct {
    const char* what;
    std::vector<Answer> answers;
    qint64 offset_ms;  // server minus this computer
    int changes;
  } cases[] = {
      // Written at 08:49:37.000-.999, asked 0.2 s and heard 0.4 s into that
      // second here: the offset is within -0.4 .. +0.8 s, which holds 0.
      {"clocks that agree", {{kDateMs + 200, kDateMs + 400, kDate}}, 0, 0},
      // This computer reads 90.5 s past the start of the server's second:
      // -90.5 .. -89.5 s, whose middle is -90 s.
      {"this computer 90 s ahead", {{kDateMs + 90'500, kDateMs + 90'500, kDate}}, -90'000, 1},
      // 3600 s behind, 0.25 s into the server's second: 3599.75 .. 3600.75 s.
      {"this computer an hour behind", {{kDateMs - 3'599'750, kDateMs - 3'599'750, kDate}}, 3'600'250, 1},
      // A minute later the answer says -90.9 .. -89.9 s: -90 s is within, kept.
      {"a steady clock keeps its offset",
       {{kDateMs + 90'500, kDateMs + 90'500, kDate}, {kDateMs + 150'900, kDateMs + 150'900, kMinuteLater}},
       -90'000,
       1},
      // Set right, the answers say -0.4 .. +0.8 s, far from -90 s: the middle.
      {"a clock set right",
       {{kDateMs + 90'500, kDateMs + 90'500, kDate}, {kDateMs + 60'200, kDateMs + 60'400, kMinuteLater}},
       200,
       2},
      {"answers that say nothing",
       {{kDateMs + 90'500, kDateMs + 90'400, kDate},  // heard before it was asked
        {kDateMs + 90'500, kDateMs + 90'500, "yesterday"},
        {kDateMs + 90'500, kDateMs + 90'500, ""},
        {kDateMs + 500LL * 24 * 3600 * 1000, kDateMs + 500LL * 24 * 3600 * 1000, kDate}},  // 500 days
       0,
       0},
  };
  test::ensure_qt_application();
  for (const auto& c : cases) {
    ServerClock clock(AppClock::system());
    QSignalSpy changed(&clock, &ServerClock::offsetChanged);
    for (const Answer& a : c.answers) clock.note_answer(a.sent_ms, a.heard_ms, a.date);
    EXPECT_EQ(clock.offset_ms(), c.offset_ms) << c.what;
    EXPECT_EQ(changed.count(), c.changes) << c.what;
  }
}

// The real backend, whose clock the test moves: every answer of a client
// given the server clock measures it.
class MeasuredBackend : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    o.settings_json["testing"] = "{\"clock_file\": \"" + clock_dir_.file("clock") + "\"}";
    return o;
  }
  void move_server_clock(int seconds) const { std::ofstream(clock_dir_.file("clock")) << seconds; }

  testing::TempDir clock_dir_;
};

TEST_F(MeasuredBackend, EveryAnswerCarriesTheServersClock) {
  auto measured = client();
  auto clock = std::make_shared<ServerClock>(AppClock::system());
  measured->set_server_clock(clock);
  const struct {
    int server_ahead_s;
    QString notice;
  } steps[] = {
      {3600, "This computer's clock is off by about 60 minutes."},
      {-90, ""},
      {0, ""},
  };
  for (const auto& step : steps) {
    move_server_clock(step.server_ahead_s);
    // A refusal is an answer too.
    run([&](auto done) { measured->read("no_such_table", {}, done); });
    EXPECT_NEAR(clock->offset_ms(), step.server_ahead_s * 1000, 1500) << step.server_ahead_s;
    EXPECT_EQ(clock_notice(clock->offset_ms()), step.notice);
  }
}

}  // namespace
}  // namespace travik::app::test
