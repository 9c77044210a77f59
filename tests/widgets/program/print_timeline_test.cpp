// The widget program reads what the application's writer left in the shared
// container, and nothing else.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <nlohmann/json.hpp>

#include "app/system/deck_search_index.h"
#include "app/system/widget_snapshot_writer.h"
#include "tests/support/scoped_data_home.h"
#include "widgets/shared/deck_list.h"
#include "widgets/shared/shared_container.h"
#include "widgets/shared/shared_defaults.h"

namespace travik::widgets {
namespace {

// The tests run the widget program as a separate process on a container they have filled, then
// check its exit code, its printed JSON and its error lines. run_widgets points the child at the
// scoped data home and returns the outcome as a Run, whose output parse turns into JSON. A fixed
// --now keeps the results independent of the day. The hostile cases put damaged forms of a valid
// file in place and expect fallback figures with one line of complaint. The scoped home must exist
// before anything is written, because the container is looked up through it.
struct Run {
  int exit_code;
  QByteArray out;
  QByteArray err;
};

Run run_widgets(const testing::ScopedDataHome& home, const QStringList& args) {
  QProcess process;
  // The child inherits the whole environment, display settings included, with only the data home
  // replaced.
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", home.path());
  process.setProcessEnvironment(env);
  process.start(TRAVIK_WIDGETS_BINARY, args);
  // A program that fails to start or runs past 30 seconds is recorded as a failure, but a Run is
  // still returned to the caller.
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Throws on text that is not JSON, which ends the calling test as failed.
nlohmann::json parse(const QByteArray& out) { return nlohmann::json::parse(out.toStdString()); }

TEST(PrintTimelineTest, ReadsWhatTheApplicationWrote) {
  testing::ScopedDataHome home;
  // No refresh is sent, as each run of the program reads the files afresh.
  system::WidgetSnapshotWriter writer({.clock = app::AppClock::system(),
                                       .message = [](const std::optional<QString>&, int64_t) { return QString("a/b"); },
                                       .log_error = {},
                                       .refresh = {}});
  writer.write(5, 31, 31, 120, QDate(2025, 3, 10));
  system::DeckSearchIndex(home.path() + "/index.json").index({{"bio", "Biology", "", 12}});

  const auto all = run_widgets(home, {"--print-timeline", "--now", "2025-03-10T10:20"});
  ASSERT_EQ(all.exit_code, 0) << all.err.toStdString();
  const auto json = parse(all.out);
  EXPECT_EQ(json["kind"], "TravikWidget");
  ASSERT_EQ(json["entries"].size(), 7u);
  const auto& first = json["entries"][0];
  EXPECT_EQ(first["cardsDue"], 5);
  EXPECT_EQ(first["streak"], 31);
  EXPECT_EQ(first["mood"], "euphoric");
  EXPECT_EQ(first["moodIconName"], "travik-euphoric");
  EXPECT_EQ(first["motivationalMessage"], "a/b");
  EXPECT_EQ(first["lastReviewDate"], "2025-03-10");
  // The first entry after 10:20 falls on the next full hour.
  EXPECT_EQ(json["entries"][1]["date"], "2025-03-10T11:00:00");
  EXPECT_EQ(json["reloadAfter"], "2025-03-10T16:00:00");

  // The deck's own 12 replaces the total of 5. The last review was on the 10th and it is now late
  // on the 12th, so the mood has dropped to "worried".
  const auto deck = run_widgets(
      home, {"--print-timeline", "--kind", "TravikMinimalWidget", "--deck", "bio", "--now", "2025-03-12T23:30"});
  ASSERT_EQ(deck.exit_code, 0) << deck.err.toStdString();
  EXPECT_EQ(parse(deck.out)["entries"][0]["cardsDue"], 12);
  EXPECT_EQ(parse(deck.out)["entries"][0]["mood"], "worried");

  // The deck is deleted in the application: the total again.
  system::DeckSearchIndex(home.path() + "/index.json").index({});
  // The id is still asked for but is no longer in the list, so the count goes from 12 back to 5.
  const auto gone = run_widgets(home, {"--print-timeline", "--deck", "bio", "--now", "2025-03-10T10:20"});
  EXPECT_EQ(parse(gone.out)["entries"][0]["cardsDue"], 5);
}

TEST(PrintTimelineTest, HostileSnapshotGivesTheSampleAndOneLine) {
  testing::ScopedDataHome home;
  QFile file(*shared_container_dir() + "/widget-snapshot.json");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 40000 opened objects, none of them closed: both deeply nested and incomplete.
  file.write(QByteArray(40000, '{'));
  file.close();
  const auto run = run_widgets(home, {"--print-timeline", "--now", "2025-03-10T10:20"});
  ASSERT_EQ(run.exit_code, 0);
  // A streak of 14 belongs to the built-in sample; no test here writes that number.
  EXPECT_EQ(parse(run.out)["entries"][0]["streak"], 14);
  EXPECT_EQ(parse(run.out)["entries"][0]["moodIconName"], "travik-hopeful");
  EXPECT_TRUE(run.err.contains("snapshot refused"));
}

// How a hostile file is put in the container: its bytes, or a sparse
// 100 MB file that costs no disk or memory to make.
struct HostileFile {
  const char* name;
  QByteArray bytes;
  // Tells the code that places the file to stretch it to 100 MB after writing the bytes.
  bool huge = false;
};

// Each form fails for its own reason. The huge one begins with valid content, so its size has to
// be noticed, and the nested one has balanced brackets, so its depth has to be.
std::vector<HostileFile> hostile_files(const QByteArray& valid) {
  return {
      {"corrupt", "\x01\xff{not json at all"},
      {"truncated", valid.left(valid.size() / 2)},
      {"100 MB", valid, true},
      {"deeply nested", QByteArray(40000, '[') + QByteArray(40000, ']')},
  };
}

// A failed assertion returns from this function only; the calling test carries on.
void put(const QString& path, const HostileFile& hostile) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(hostile.bytes);
  // Lengthening comes after the write, so the valid bytes stay at the front and zeros follow them.
  if (hostile.huge) ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
}

// Counts lines, not occurrences: a line holding the text twice counts once.
int lines_holding(const QByteArray& err, const char* text) {
  int count = 0;
  for (const QByteArray& line : err.split('\n')) count += line.contains(text) ? 1 : 0;
  return count;
}

// Whatever the container holds, the program prints a timeline: a hostile
// snapshot gives the sample figures, a hostile deck list the total, each
// with one line saying what was refused.
TEST(PrintTimelineTest, HostileFilesGiveTheFallbackAndOneLogLine) {
  // Made before any data home exists and shared by the rounds below, so it must find the container
  // at each write, not here.
  system::WidgetSnapshotWriter writer({.clock = app::AppClock::system(),
                                       .message = [](const std::optional<QString>&, int64_t) { return QString("Go"); },
                                       .log_error = {},
                                       .refresh = {}});
  // Its streak of 31 differs from the sample's 14, so a snapshot accepted by mistake would show.
  const QByteArray valid_snapshot =
      R"({"dueCount":5,"gems":120,"lastReviewDate":"2025-03-10","motivationalMessage":"Go","streak":31,"updatedAt":"2025-03-10T08:00:00.000Z"})";
  for (const auto& hostile : hostile_files(valid_snapshot)) {
    testing::ScopedDataHome home;
    put(*shared_container_dir() + "/widget-snapshot.json", hostile);
    const auto run = run_widgets(home, {"--print-timeline", "--now", "2025-03-10T10:20"});
    ASSERT_EQ(run.exit_code, 0) << hostile.name << ": " << run.err.toStdString();
    const auto first = parse(run.out)["entries"][0];
    EXPECT_EQ(first["streak"], 14) << "the sample figures, for the " << hostile.name << " snapshot";
    EXPECT_EQ(lines_holding(run.err, "refused"), 1) << hostile.name << ": " << run.err.toStdString();
  }

  const QByteArray valid_list = R"([{"id":"bio","name":"Biology","dueCount":12}])";
  for (const auto& hostile : hostile_files(valid_list)) {
    testing::ScopedDataHome home;
    // The snapshot is sound in this half. Only the deck list is damaged, so the total of 5 is
    // there to fall back on, where an accepted list would give 12.
    writer.write(5, 31, 31, 120, QDate(2025, 3, 10));
    const QString suite = *shared_defaults_file();
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the file is complete before it is stretched below.
    QSettings(suite, QSettings::IniFormat).setValue(kDeckListKey, hostile.bytes);
    if (hostile.huge) {
      QFile file(suite);
      // ReadWrite keeps the settings just written; WriteOnly alone would empty the file first.
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    const auto run = run_widgets(home, {"--print-timeline", "--deck", "bio", "--now", "2025-03-10T10:20"});
    ASSERT_EQ(run.exit_code, 0) << hostile.name << ": " << run.err.toStdString();
    EXPECT_EQ(parse(run.out)["entries"][0]["cardsDue"], 5) << "the total, for the " << hostile.name << " deck list";
    EXPECT_EQ(lines_holding(run.err, "refused"), 1) << hostile.name << ": " << run.err.toStdString();
  }
}

TEST(RenderTest, EachFamilyDrawsAtItsSize) {
  testing::ScopedDataHome home;
  QTemporaryDir out;
  const std::pair<const char*, QSize> families[] = {
      {"small", {170, 170}}, {"medium", {364, 170}}, {"large", {364, 382}}, {"minimal", {170, 170}}};
  for (const auto& [family, size] : families) {
    const QString png = out.filePath(QString(family) + ".png");
    const auto run = run_widgets(home, {"--render", family, "--out", png, "--now", "2025-03-10T10:20"});
    ASSERT_EQ(run.exit_code, 0) << family << ": " << run.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << family;
    // The sizes are in device-independent pixels, so on a display scaled by 2 a "small" image of
    // 340 by 340 still gives 170 by 170.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), size) << family;
    // Drawn, not blank: the background's corner differs from its centre.
    EXPECT_NE(image.pixel(2, 2), image.pixel(image.width() - 3, image.height() - 3)) << family;
  }
}

// A refusal has its own exit code, 2, and leaves standard output empty, so a caller never takes an
// error for a timeline.
TEST(PrintTimelineTest, BadArgumentsAreRefusedClearly) {
  testing::ScopedDataHome home;
  const auto run = run_widgets(home, {"--print-timeline", "--kind", "Nope"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(run.err.startsWith("travik-widgets: unknown widget kind: Nope"));
}

}  // namespace
}  // namespace travik::widgets
