// Two machines of one user whose clocks disagree with the server's (90 s
// ahead, an hour behind), in two-way mode over the real backend: the edit
// made later in real time wins on both machines and on the server, stamped
// there with the server's time of the edit, and a picture pasted into it
// reaches the other machine; a machine whose clock was set back sends no
// stamp from the future. Time passes for the server and both machines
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

  // A machine whose clock is `skew_s` seconds off the server's (set_skew moves it).
  std::unique_ptr<Machine> machine_off_by(const std::string& name, qint64 skew_s) {
    auto skew = std::make_shared<std::atomic<qint64>>(skew_s);
    auto m = machine(name, nullptr, app::AppClock([this, skew] {
                       return QDateTime::currentDateTimeUtc().addSecs(elapsed_s_ + skew->load());
                     }));
    m->set_two_way(true);
    m->service->set_session(session_.get());
    skews_[m.get()] = skew;
    return m;
  }
  void set_skew(const Machine& m, qint64 skew_s) { *skews_.at(&m) = skew_s; }
  // What the machine's clock reads now, as the store stamps an edit.
  std::string stamp(const Machine& m) const {
    return QDateTime::fromMSecsSinceEpoch(server_ms() + skews_.at(&m)->load() * 1000, QTimeZone::utc())
        .toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")
        .toStdString();
  }
  // A new account's deck and card, made on `first` and synced to both; the card's id.
  std::string shared_card(Machine& first, Machine& second, const std::string& suffix) {
    const std::string deck = "deck" + suffix, card = "card" + suffix;
    first.device.exec("INSERT INTO decks (id, user_id, name, updated_at) VALUES (?1, 'local', 'Bones', ?2)",
                      {deck, stamp(first)});
    first.device.exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, 'skull', 'b', ?3)",
        {card, deck, stamp(first)});
    sync(first);
    sync(second);
    EXPECT_EQ(fronts(second), (std::vector<std::string>{"skull"}));
    return card;
  }
  qint64 server_stamp_ms(const std::string& card) {
    return QDateTime::fromString(
               QString::fromStdString(sql("SELECT updated_at FROM public.cards WHERE id = '" + card + "'")),
               Qt::ISODateWithMs)
        .toMSecsSinceEpoch();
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
  std::map<const Machine*, std::shared_ptr<std::atomic<qint64>>> skews_;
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
    const std::string card = shared_card(*first, *second, std::to_string(index));
    ASSERT_FALSE(HasFatalFailure());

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
    EXPECT_NEAR(server_stamp_ms(card), edited_at, 2500) << "stamped with the server's time of the edit";
    QFile arrived(first->media_dir + "/pasted.png");
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly)) << "the pasted picture did not leave the second machine";
    EXPECT_EQ(arrived.readAll(), picture);

    const QString notice = std::abs(c.second_skew_s) > 300 ? "This computer's clock is off by about 60 minutes." : "";
    EXPECT_EQ(second->service->clock_notice(), notice);
  }
}

// A machine 90 s ahead pulls the card, then its clock is set an hour back:
// its edit, stamped by the store no earlier than just after the version it
// pulled (so by the old clock), reaches the server no later than the
// server's now, and an edit made elsewhere half a minute later still wins
// there.
TEST_F(ClockSkew, AClockSetBackSendsNoStampFromTheFuture) {
  session_ = session_for(sign_up());
  auto set_back = machine_off_by("set-back", 90);
  auto right = machine_off_by("right", 0);
  const std::string card = shared_card(*right, *set_back, "-set-back");
  ASSERT_FALSE(HasFatalFailure());

  set_skew(*set_back, -3600);
  let_pass(5);
  edit(*set_back, card, "edited after the clock was set back");
  const qint64 edited_at = server_ms();
  sync(*set_back);
  // Between the edit and now by the server's clock, give or take the
  // measure's second or two, not an hour ahead.
  EXPECT_LE(server_stamp_ms(card), server_ms() + 2500) << "no stamp from the future";
  EXPECT_GE(server_stamp_ms(card), edited_at - 2500);

  let_pass(30);
  edit(*right, card, "edited 30 s later on the right clock");
  sync(*right);
  EXPECT_EQ(sql("SELECT front_content FROM public.cards WHERE id = '" + card + "'"),
            "edited 30 s later on the right clock");
}

}  // namespace
}  // namespace travik::features::sync::test
