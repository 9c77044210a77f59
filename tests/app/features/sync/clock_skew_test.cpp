// Two machines of one user whose clocks disagree with the server's (90 s
// ahead, an hour behind), in two-way mode over the real backend: the edit
// made later in real time wins on both machines and on the server, stamped
// there with the server's time of the edit, and a picture pasted into it
// reaches the other machine. Time passes for the server and both machines
// alike: the test moves the server's clock, and each machine's with it.
#include <fmt/format.h>

#include <QTimeZone>
#include <atomic>
#include <map>

#include "tests/app/features/sync/sync_stack.h"

namespace travik::features::sync::test {
namespace {

class ClockSkew : public SyncStack {
 protected:
  app::test::LocalBackendOptions options() const override { return options_with_movable_clock(); }

  // Every clock, the server's and each machine's, moves `seconds` on.
  void let_pass(int seconds) {
    elapsed_s_ += seconds;
    move_server_clock(elapsed_s_);
  }
  qint64 server_ms() const { return QDateTime::currentMSecsSinceEpoch() + elapsed_s_ * 1000; }

  // A machine whose clock is `skew_s` seconds off the server's.
  std::unique_ptr<Machine> machine_off_by(const std::string& name, qint64 skew_s) {
    auto m =
        machine(name, nullptr,
                app::AppClock([this, skew_s] { return QDateTime::currentDateTimeUtc().addSecs(elapsed_s_ + skew_s); }));
    m->set_two_way(true);
    m->service->set_session(session_.get());
    skews_[m.get()] = skew_s;
    return m;
  }
  // What the machine's clock reads now, as the store stamps an edit.
  std::string stamp(const Machine& m) const {
    return QDateTime::fromMSecsSinceEpoch(server_ms() + skews_.at(&m) * 1000, QTimeZone::utc())
        .toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")
        .toStdString();
  }
  void edit(Machine& m, const std::string& card, const std::string& front) {
    m.device.exec("UPDATE cards SET front_content = ?1, updated_at = ?2 WHERE id = ?3", {front, stamp(m), card});
  }
  static void sync(Machine& m) {
    m.sync();
    ASSERT_EQ(m.service->phase(), "complete") << m.service->message().toStdString();
  }
  static std::vector<std::string> fronts(Machine& m) { return m.device.rows("SELECT front_content FROM cards"); }

  std::atomic<qint64> elapsed_s_ = 0;  // read by the machines' sync threads
  std::unique_ptr<TestSession> session_;
  std::map<const Machine*, qint64> skews_;
};

TEST_F(ClockSkew, TheEditMadeLaterInRealTimeWinsEverywhere) {
  const struct {
    const char* what;
    qint64 first_skew_s, second_skew_s;
    int gap_s;  // between the two edits, in real time
  } cases[] = {
      {"90 s ahead, then a right clock 56 s later", 90, 0, 56},
      {"90 s ahead, then an hour behind 29 s later", 90, -3600, 29},
      {"an hour behind, then 90 s ahead 30 s later", -3600, 90, 30},
  };
  const QByteArray picture("\x89PNG pasted into the later edit");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session_ = session_for(sign_up());
    const int index = static_cast<int>(&c - cases);
    auto first = machine_off_by(fmt::format("first{}", index), c.first_skew_s);
    auto second = machine_off_by(fmt::format("second{}", index), c.second_skew_s);
    const std::string deck = fmt::format("deck{}", index), card = fmt::format("card{}", index);
    first->device.exec("INSERT INTO decks (id, user_id, name, updated_at) VALUES (?1, 'local', 'Bones', ?2)",
                       {deck, stamp(*first)});
    first->device.exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, 'skull', 'b', ?3)",
        {card, deck, stamp(*first)});
    sync(*first);
    sync(*second);
    ASSERT_EQ(fronts(*second), (std::vector<std::string>{"skull"}));

    let_pass(5);
    edit(*first, card, "edited first");
    sync(*first);

    let_pass(c.gap_s);
    QDir().mkpath(second->media_dir);
    QFile pasted(second->media_dir + "/pasted.png");
    ASSERT_TRUE(pasted.open(QIODevice::WriteOnly));
    pasted.write(picture);
    pasted.close();
    const std::string later = "edited second <img src=\"/media/pasted.png\">";
    const qint64 edited_at = server_ms();
    edit(*second, card, later);
    sync(*second);
    sync(*first);

    EXPECT_EQ(fronts(*second), (std::vector<std::string>{later}));
    EXPECT_EQ(fronts(*first), (std::vector<std::string>{later}));
    EXPECT_EQ(sql("SELECT front_content FROM public.cards WHERE id = '" + card + "'"), later);
    const QDateTime stored = QDateTime::fromString(
        QString::fromStdString(sql("SELECT updated_at FROM public.cards WHERE id = '" + card + "'")),
        Qt::ISODateWithMs);
    EXPECT_NEAR(stored.toMSecsSinceEpoch(), edited_at, 2500) << "stamped with the server's time of the edit";
    QFile arrived(first->media_dir + "/pasted.png");
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly)) << "the pasted picture did not leave the second machine";
    EXPECT_EQ(arrived.readAll(), picture);

    const QString notice = std::abs(c.second_skew_s) > 300 ? "This computer's clock is off by about 60 minutes." : "";
    EXPECT_EQ(second->service->clock_notice(), notice);
  }
}

}  // namespace
}  // namespace travik::features::sync::test
