// travik-widgets on the desktop, on a private session bus with an offscreen
// display: the placed widgets, their menus, the gallery, and the refresh the
// application's writer sends.
#include "widgets/host/widget_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QQuickItem>
#include <QTest>

#include "app/system/deck_search_index.h"
#include "app/system/widget_refresh_signal.h"
#include "app/system/widget_snapshot_writer.h"
#include "tests/support/scoped_data_home.h"
#include "widgets/provider/widget_entry.h"

namespace travik::widgets {
namespace {

// The tests run a WidgetHost inside this process against files in a scoped data home. They lay
// down the deck index, the snapshot and the placements, start the host, then trigger menu actions
// or write new files and wait in the event loop for the widgets' entries to follow. The fixture's
// clock dates the snapshots and drives the host, so both agree on what today is. Placements must
// be on disk before the host starts if a test expects widgets instead of the gallery.
const QDateTime kMorning(QDate(2025, 3, 10), QTime(10, 20));

// Searches depth first and returns the first exact match, so "Biology" or "Large" can be found
// from the top menu although each sits in a submenu. A submenu's own title is tried before its
// contents. The result is null when nothing matches, and most callers use it unchecked.
QAction* find_action(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) return action;
    if (action->menu()) {
      if (QAction* inner = find_action(*action->menu(), text)) return inner;
    }
  }
  return nullptr;
}

// With TRAVIK_SHOT_DIR set, keeps a picture of the window to look at.
void shot(QQuickView* view, const QString& name) {
  const QString dir = qEnvironmentVariable("TRAVIK_SHOT_DIR");
  if (dir.isEmpty() || !view) return;
  // Gives the event loop time to draw the window before it is grabbed.
  QTest::qWait(100);
  view->grabWindow().save(dir + "/widgets-" + name + ".png");
}

// A submenu counts as its title alone, and separators are left out, so an expected list names just
// the entries of one level.
QStringList action_texts(QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  return texts;
}

// Each test gets a fresh fixture, and with it an empty data home, the morning clock and a zero
// count. A host holds callbacks that capture the fixture, so it must not outlive the test body.
struct HostFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    // The due counts 12 and 4 differ from the total of 5 that app_writes stores, so an entry's
    // cardsDue shows which figure was used.
    system::DeckSearchIndex(home.path() + "/index.json").index({{"d1", "Biology", "", 12}, {"d2", "History", "", 4}});
  }
  // The application's writer, signal included, for a review made today.
  void app_writes(int64_t streak, bool signal = true) {
    system::WidgetSnapshotWriter writer(
        {.clock = app::AppClock::system(),
         .message = [](const std::optional<QString>&, int64_t) { return QString("Go!"); },
         .log_error = {},
         .refresh = signal ? system::send_widget_refresh : std::function<void()>{}});
    // The due total stays at 5 and only the streak varies, which is how tests recognise a new
    // snapshot.
    writer.write(5, streak, streak, 120, clock().date());
  }
  std::unique_ptr<WidgetHost> start_host(QDBusConnection bus = QDBusConnection::sessionBus()) {
    // The clock callback reads `now` at each call, so it stands still until a test changes that
    // field. The host is returned already started.
    auto host = std::make_unique<WidgetHost>(WidgetHost::Parts{
        .clock = app::AppClock([this] { return clock(); }), .open_travik = [this] { ++travik_opened; }, .bus = bus});
    host->start();
    return host;
  }
  QDateTime clock() const { return now; }

  testing::ScopedDataHome home;
  QDateTime now = kMorning;
  // Counts requests to open the application; nothing is launched.
  int travik_opened = 0;
};

// Four widgets are asked for and two are placed: the mood widget in "large" and the unknown kind
// "Clock" are both turned away. A second host then reads what the first one stored.
TEST_F(HostFixture, WithNothingPlacedTheGalleryOpensAndPlacesWhatIsChosen) {
  auto host = start_host();
  ASSERT_NE(host->gallery(), nullptr);
  EXPECT_TRUE(host->widgets().empty());
  // Under each widget's name, what it shows.
  const auto said = [&](const char* name) {
    QObject* line = host->gallery()->rootObject()->findChild<QObject*>(name);
    // A missing line gives an empty string, so the comparison fails with a message instead of
    // crashing on null.
    return line ? line->property("text").toString() : QString();
  };
  EXPECT_EQ(said("galleryStudyDescription"), "See your due cards, streak, and study progress");
  EXPECT_EQ(said("galleryMoodDescription"), QString::fromUtf8("Just the mascot \u2014 no stats, no chrome"));
  shot(host->gallery(), "gallery-sample");
  host->addWidget("TravikWidget", "medium");
  host->addWidget("TravikMinimalWidget", "small");
  host->addWidget("TravikMinimalWidget", "large");  // the mood widget has one size
  host->addWidget("Clock", "small");
  ASSERT_EQ(host->widgets().size(), 2u);
  // Read from disk while the host still runs, which shows that placing a widget saves it at once.
  const auto stored = read_placements();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ((*stored)[0].kind, "TravikWidget");
  EXPECT_EQ((*stored)[0].family, "medium");
  EXPECT_EQ((*stored)[1].kind, "TravikMinimalWidget");
  EXPECT_NE((*stored)[0].position, (*stored)[1].position) << "a new widget does not cover the last";
  EXPECT_EQ(host->widgets()[0]->view()->size(), QSize(364, 170));
  shot(host->widgets()[0]->view(), "medium-sample");

  // The next start shows them without the gallery.
  host.reset();
  auto again = start_host();
  EXPECT_EQ(again->gallery(), nullptr);
  ASSERT_EQ(again->widgets().size(), 2u);
  // The mood widget is stored with the family "small" but draws the "minimal" face.
  EXPECT_EQ(again->widgets()[1]->face_family(), "minimal");
  EXPECT_TRUE(again->widgets()[0]->view()->isVisible());
}

TEST_F(HostFixture, ANewSnapshotReachesTheStudyWidgetsWithinASecondAndTheMoodWidgetKeepsItsTimeline) {
  app_writes(3);
  // The result tests true when the write failed, hence ASSERT_FALSE.
  ASSERT_FALSE(
      write_placements({{"TravikWidget", "small", "", {40, 40}}, {"TravikMinimalWidget", "small", "", {40, 240}}}));
  auto host = start_host();
  ASSERT_EQ(host->widgets().size(), 2u);
  EXPECT_EQ(host->widgets()[0]->entry().value("streak").toLongLong(), 3);
  EXPECT_EQ(host->widgets()[1]->entry().value("streak").toLongLong(), 3);

  QElapsedTimer since;
  app_writes(9);
  since.start();
  // The wait runs the event loop, without which the bus signal could not be delivered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->widgets()[0]->entry().value("streak").toLongLong() == 9; }, 1000));
  EXPECT_LT(since.elapsed(), 1000);
  // The mood widget might merely be slower than the study widget, so it gets another 300 ms to
  // show a wrong reload.
  QTest::qWait(300);
  EXPECT_EQ(host->widgets()[1]->entry().value("streak").toLongLong(), 3);
}

TEST_F(HostFixture, WithoutTheSignalAChangedSnapshotFileIsEnoughToReload) {
  app_writes(3, false);
  ASSERT_FALSE(write_placements({{"TravikWidget", "large", "", {40, 40}}}));
  // This names a connection that was never opened, and the writer sends no signal either, so only
  // the changed file can cause the reload.
  auto host = start_host(QDBusConnection("travik-no-bus"));
  app_writes(4, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return host->widgets()[0]->entry().value("streak").toLongLong() == 4; }, 1000));
}

// Looking at the shared folder must not itself look like a change to it:
// the widgets would read and draw again every few milliseconds for ever.
TEST_F(HostFixture, AtRestTheWidgetsReadNothingAgain) {
  app_writes(3, false);
  ASSERT_FALSE(write_placements({{"TravikWidget", "small", "", {40, 40}}, {"TravikWidget", "large", "d1", {40, 240}}}));
  auto host = start_host(QDBusConnection("travik-no-bus"));
  QTest::qWait(300);  // the start's own writes settle
  int redrawn = 0;
  for (const auto& widget : host->widgets()) {
    QObject::connect(widget.get(), &WidgetWindow::entryChanged, [&redrawn] { ++redrawn; });
  }
  // If reading the folder set off another read, the count would climb many times within this
  // second.
  QTest::qWait(1000);
  EXPECT_EQ(redrawn, 0);
  // A real change must still arrive; otherwise a watch that had stopped working would also give
  // zero redraws.
  app_writes(4, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return host->widgets()[0]->entry().value("streak").toLongLong() == 4; }, 1000));
}

// The steps build on one another: the same menu object serves for choosing the deck, changing the
// size, opening the application and finally removing the widget.
TEST_F(HostFixture, TheMenuChoosesADeckChangesTheSizeRemovesAndOpensTravik) {
  app_writes(3);
  ASSERT_FALSE(
      write_placements({{"TravikWidget", "small", "", {40, 40}}, {"TravikMinimalWidget", "small", "", {40, 240}}}));
  auto host = start_host();
  WidgetWindow* study = host->widgets()[0].get();
  auto menu = study->make_menu();
  EXPECT_EQ(action_texts(*menu),
            (QStringList{"Choose Deck\u2026", "Size", "Remove", "Open Travik", "Add Widget\u2026"}));
  QAction* choose = find_action(*menu, "Choose Deck\u2026");
  ASSERT_TRUE(choose && choose->menu());
  EXPECT_EQ(action_texts(*choose->menu()), (QStringList{"All Decks", "Biology", "History"}));
  EXPECT_TRUE(find_action(*menu, "All Decks")->isChecked());

  EXPECT_EQ(study->entry().value("cardsDue").toLongLong(), 5);
  shot(study->view(), "small");
  shot(host->widgets()[1]->view(), "mood");
  find_action(*menu, "Biology")->trigger();
  // Read straight after the trigger with no wait, so the choice must take effect within the call:
  // from the total of 5 to Biology's 12.
  EXPECT_EQ(study->entry().value("cardsDue").toLongLong(), 12) << "the deck's own due count";
  find_action(*menu, "Large")->trigger();
  EXPECT_EQ(study->view()->size(), QSize(364, 382));
  shot(study->view(), "large-biology");
  const auto stored = read_placements();
  ASSERT_TRUE(stored);
  // The whole placement is compared, so changing deck and size must leave the kind and the
  // position {40, 40} as they were.
  EXPECT_EQ((*stored)[0], (WidgetPlacement{"TravikWidget", "large", "d1", {40, 40}}));
  // The temporary menu lives until the end of this statement, long enough for the found action to
  // be read.
  EXPECT_TRUE(find_action(*study->make_menu(), "Biology")->isChecked());

  find_action(*menu, "Open Travik")->trigger();
  EXPECT_EQ(travik_opened, 1);

  auto mood_menu = host->widgets()[1]->make_menu();
  // There is no "Size" entry here, as the mood widget has one size.
  EXPECT_EQ(action_texts(*mood_menu), (QStringList{"Choose Deck\u2026", "Remove", "Open Travik", "Add Widget\u2026"}));
  find_action(*mood_menu, "Add Widget\u2026")->trigger();
  EXPECT_NE(host->gallery(), nullptr);
  shot(host->gallery(), "gallery");

  // After this the host no longer holds the study widget, so `study` must not be used, and index 0
  // is the mood widget.
  find_action(*menu, "Remove")->trigger();
  ASSERT_EQ(host->widgets().size(), 1u);
  EXPECT_EQ(read_placements()->size(), 1u);
  EXPECT_EQ(read_placements()->front().kind, "TravikMinimalWidget");
}

// Deck names are the user's own text: a long one is cut short in the menu
// (whole in its tip), and "&" or a tab show as written.
TEST_F(HostFixture, TheDeckMenuShowsAnyNameAsWrittenWithinItsWidth) {
  // 19 characters and 8 times 40 make 339, far too wide for the menu.
  const QString long_name = "Organic chemistry: " + QString("reaction mechanisms and named reactions ").repeated(8);
  system::DeckSearchIndex(home.path() + "/index.json")
      .index({{"d1", long_name, "", 3}, {"d2", "R&D\tnotes", "", 2}, {"d3", "&Quit", "", 1}});
  app_writes(3);
  ASSERT_FALSE(write_placements({{"TravikWidget", "small", "", {40, 40}}}));
  auto host = start_host();
  WidgetWindow* study = host->widgets()[0].get();
  auto menu = study->make_menu();
  QMenu* decks = find_action(*menu, "Choose Deck\u2026")->menu();
  ASSERT_NE(decks, nullptr);
  const QList<QAction*> actions = decks->actions();
  // "All Decks" comes first, so the three decks are at indexes 1 to 3.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[1]->text().endsWith(QChar(0x2026))) << qPrintable(actions[1]->text());
  EXPECT_LE(decks->fontMetrics().horizontalAdvance(actions[1]->text()), 320);
  EXPECT_EQ(actions[1]->toolTip(), long_name);
  // In a Qt menu a single "&" marks an accelerator and a tab starts the shortcut column, so the
  // first is doubled and the second becomes a space.
  EXPECT_EQ(actions[2]->text(), "R&&D notes");
  EXPECT_EQ(actions[2]->iconText(), "R&D notes") << "drawn with its ampersand, not an accelerator";
  EXPECT_EQ(actions[3]->text(), "&&Quit");
  EXPECT_LT(decks->sizeHint().width(), 480);
  if (const QString dir = qEnvironmentVariable("TRAVIK_SHOT_DIR"); !dir.isEmpty()) {
    decks->grab().save(dir + "/widgets-menu-long-deck-name.png");
  }

  // The entry carries the deck's id, so a shortened label still selects d1 and its count of 3.
  actions[1]->trigger();
  EXPECT_EQ(study->placement().deck_id, "d1");
  EXPECT_EQ(study->entry().value("cardsDue").toLongLong(), 3);
}

TEST_F(HostFixture, ADeletedDeckShowsTheTotal) {
  app_writes(3);
  ASSERT_FALSE(write_placements({{"TravikWidget", "medium", "d2", {40, 40}}}));
  auto host = start_host();
  EXPECT_EQ(host->widgets()[0]->entry().value("cardsDue").toLongLong(), 4);
  // Indexing without d2 stands for its deletion. The placement still names d2, and the next
  // refresh must fall back from 4 to the total of 5.
  system::DeckSearchIndex(home.path() + "/index.json").index({{"d1", "Biology", "", 12}});
  app_writes(3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return host->widgets()[0]->entry().value("cardsDue").toLongLong() == 5; }, 1000));
}

TEST_F(HostFixture, EntriesSwitchAtTheirDates) {
  // Streak 6, reviewed today: "happy" before noon, "smug" from noon on.
  now = QDateTime(QDate(2025, 3, 10), QTime(11, 59, 59, 700));
  app_writes(6, false);
  ASSERT_FALSE(write_placements({{"TravikMinimalWidget", "small", "", {40, 40}}}));
  QElapsedTimer running;
  running.start();
  const QDateTime start = now;
  // start_host would give a clock that stands still. This one adds the real time elapsed to
  // 11:59:59.700, so noon comes 300 ms after the timer starts, and the mood must change with no
  // file written.
  auto host = std::make_unique<WidgetHost>(
      WidgetHost::Parts{.clock = app::AppClock([&] { return start.addMSecs(running.elapsed()); }),
                        .open_travik = {},
                        .bus = QDBusConnection("none")});
  host->start();
  EXPECT_EQ(host->widgets()[0]->entry().value("mood").toString(), "happy");
  EXPECT_EQ(host->widgets()[0]->entry().value("mascotSource").toString(), "qrc:/travik-widgets/art/travik-happy.png");
  EXPECT_TRUE(QTest::qWaitFor([&] { return host->widgets()[0]->entry().value("mood").toString() == "smug"; }, 3000));
  // The program ships the picture of every mood it can show.
  EXPECT_EQ(host->widgets()[0]->entry().value("mascotSource").toString(), "qrc:/travik-widgets/art/travik-smug.png");
}

// The warnings the program logs while it lives.
QStringList logged;
// Qt takes a plain function pointer here, so the handler cannot capture anything and collects into
// a global list.
void keep_warning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) logged << message;
}

TEST_F(HostFixture, DamagedOrHugePlacementsOpenTheGalleryAndSayItOnce) {
  // In turn: JSON that breaks off, 200000 nested brackets, and valid JSON that is an object
  // instead of a list.
  const std::vector<QByteArray> files = {"[{\"kind\":\"TravikWidget\"", QByteArray(200000, '['), "{}"};
  const auto expect_gallery_and_one_line = [&](const char* what) {
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keep_warning);
    auto host = start_host();
    // The usual handler is back before the checks, so only warnings from the host's start are
    // counted.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(host->widgets().empty()) << what;
    EXPECT_NE(host->gallery(), nullptr) << what;
    EXPECT_EQ(logged.filter("placements refused").size(), 1) << what << ": " << qPrintable(logged.join(" | "));
  };
  for (const auto& bytes : files) {
    QFile file(home.container() + "/widgets.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // The first 24 bytes are enough to label a failure; one of the files is 200000 bytes long.
    expect_gallery_and_one_line(bytes.left(24).constData());
  }
  QFile huge(home.container() + "/widgets.json");
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_TRUE(huge.resize(100LL * 1024 * 1024));
  huge.close();
  expect_gallery_and_one_line("100 MB");
}

}  // namespace
}  // namespace travik::widgets

// The application object lives in main: Qt's input devices must go before
// the program's exit handlers run.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Tests close their last window again and again, which by default would make Qt ask the
  // application to quit.
  application.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
