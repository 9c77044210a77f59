// The shop's model over a fake core: its texts for every failure, the
// feedback of each outcome, the local balance check, re-reading what is
// owned after an equip, one operation at a time, and the boost's expiry
// read back from the store.
#include "app/features/shop/shop_view_model.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <mutex>

#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::shop {
namespace {

using facade::FfiShopItem;
using facade::FfiUserItem;

// The order matters, since tests address tiles by position: within the cosmetics, party_hat is
// tile 0 and grad_cap is tile 1. The two consumables ahead of them also shift the cosmetics'
// entrance indices.
std::vector<FfiShopItem> catalog() {
  return {{"streak_freeze", "Streak Freeze", "d", 75, "snowflake", "consumable", ""},
          {"double_gems", "Double Gems", "d", 100, "sparkles", "consumable", ""},
          {"party_hat", "Party Hat", "d", 100, "party.popper", "cosmetic", "hat"},
          {"grad_cap", "Graduation Cap", "d", 150, "graduationcap.fill", "cosmetic", "hat"}};
}

// A core that keeps its state in memory and can be told to fail.
class FakeCore : public ShopCore {
 public:
  // The qualified name reaches the free function; a plain catalog() would find this member and
  // recurse without end.
  std::vector<FfiShopItem> catalog() override { return shop::catalog(); }
  CoreResult<std::vector<FfiUserItem>> user_items(const std::string&) override {
    std::lock_guard lock(mutex);
    // The counter covers reading rows, buying, equipping, unequipping and using. Reading the
    // catalog, the balance or the stored expiry leaves it alone.
    ++calls;
    if (!items_error.isEmpty()) return std::unexpected(items_error);
    return items;
  }
  CoreResult<int64_t> gems(const std::string&) override {
    std::lock_guard lock(mutex);
    if (!stats_error.isEmpty()) return std::unexpected(stats_error);
    return balance;
  }
  CoreResult<std::string> double_gems_expiry(const std::string&) override { return expiry; }
  std::expected<void, PurchaseRefusal> purchase(const std::string&, const std::string& item, int32_t cost) override {
    std::lock_guard lock(mutex);
    ++calls;
    // The attempt is recorded before the refusal is considered, so the list shows what reached the
    // core, not what succeeded. A refusal leaves balance and rows untouched.
    purchases.push_back(item);
    if (!purchase_error.text.isEmpty()) return std::unexpected(purchase_error);
    balance -= cost;
    // Each successful purchase appends a row, even for an item already held, so a repeated
    // purchase would show up as a duplicate.
    items.push_back({"row-" + item, item, 1, false});
    return {};
  }
  CoreResult<void> equip(const std::string&, const std::string& item) override {
    std::lock_guard lock(mutex);
    ++calls;
    if (!equip_error.isEmpty()) return std::unexpected(equip_error);
    // Equipping only ever sets the flag: other worn rows stay worn, and an id without a row
    // changes nothing yet still succeeds.
    for (auto& row : items) row.equipped = row.equipped || row.item_name == item;
    return {};
  }
  CoreResult<void> unequip(const std::string&, const std::string& item) override {
    std::lock_guard lock(mutex);
    ++calls;
    if (!unequip_error.isEmpty()) return std::unexpected(unequip_error);
    for (auto& row : items)
      if (row.item_name == item) row.equipped = false;
    return {};
  }
  CoreResult<std::string> use(const std::string&, const std::string&, const std::string& now) override {
    std::lock_guard lock(mutex);
    ++calls;
    // The timestamp is kept even when the call is about to fail. On success the rows stay as they
    // are, so the quantity does not drop.
    used_at = now;
    if (!use_error.isEmpty()) return std::unexpected(use_error);
    return use_expiry;
  }

  std::mutex mutex;
  std::vector<FfiUserItem> items;
  int64_t balance = 400;
  std::string expiry;
  std::string use_expiry;
  std::string used_at;
  std::vector<std::string> purchases;
  int calls = 0;
  // An empty text means that the call succeeds; setting one makes the matching call fail until it
  // is cleared.
  QString items_error, stats_error, equip_error, unequip_error, use_error;
  PurchaseRefusal purchase_error;
};

// Haptics and sounds share one list, so comparing it also pins the order in which they were asked
// for.
struct Recording : ShopFeedback {
  void haptic(const QString& pattern) override { events << "haptic:" + pattern; }
  void sound(const QString& effect) override { events << "sound:" + effect; }
  QStringList events;
};

struct ShopFixture : ::testing::Test {
  std::shared_ptr<FakeCore> core = std::make_shared<FakeCore>();
  bool core_open = true;
  Recording feedback;
  // -1 is not a balance these tests produce, so a published 0 can be told from nothing having been
  // published.
  int published_gems = -1;
  int worn_reloads = 0;
  QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(9, 30), QTimeZone::utc());

  void SetUp() override { app::test::ensure_qt_application(); }
  std::unique_ptr<ShopViewModel> make() {
    // The callbacks capture the fixture and read its members when called. Moving `now`, replacing
    // `core` or clearing `core_open` therefore affects a model that already exists. It also means
    // the model must not outlive the fixture, which holds because each test owns its model in a
    // local pointer.
    ShopViewModel::Parts parts{.clock = app::AppClock([this] { return now; })};
    parts.core = [this]() -> std::shared_ptr<ShopCore> { return core_open ? core : nullptr; };
    parts.feedback = &feedback;
    parts.user = [] { return std::string("local"); };
    parts.publish_gems = [this](int gems) { published_gems = gems; };
    parts.reload_worn = [this] { ++worn_reloads; };
    return std::make_unique<ShopViewModel>(std::move(parts));
  }
  static void settle(ShopViewModel& vm) {
    // On a timeout the assertion leaves only this helper; the test is marked failed but its body
    // carries on.
    ASSERT_TRUE(app::test::wait_until([&] { return !vm.busy(); }));
  }
  std::unique_ptr<ShopViewModel> loaded() {
    // The model is returned once its first load has finished, so whatever a test changes on the
    // core afterwards is seen only by later operations.
    auto vm = make();
    vm->load();
    settle(*vm);
    return vm;
  }
  // The error the screen would have shown, then cleared.
  static QString shown_error(ShopViewModel& vm) {
    const QString text = vm.purchase_error();
    vm.clearPurchaseError();
    return text;
  }
};

TEST_F(ShopFixture, LoadsCatalogPossessionsAndBalanceAndTellsTheBadge) {
  core->items = {{"r1", "streak_freeze", 3, false}};
  auto vm = loaded();
  EXPECT_EQ(vm->items().size(), 4u);
  EXPECT_EQ(vm->gems(), 400);
  EXPECT_EQ(published_gems, 400);
  EXPECT_EQ(vm->consumables().size(), 2);
  EXPECT_EQ(vm->cosmetics().size(), 2);
  const QVariantMap freeze = vm->consumables()[0].toMap();
  EXPECT_EQ(freeze["quantityText"].toString(), "x3");
  EXPECT_EQ(freeze["state"].toString(), "ownedConsumable");
  // Three freezes are owned, yet no use button is offered: having stock is not enough for this
  // item.
  EXPECT_FALSE(freeze["showUse"].toBool());
  // Twelve starter tiles, two consumables and position 1 among the cosmetics give 12 + 2 + 1 = 15.
  EXPECT_EQ(vm->cosmetics()[1].toMap()["index"].toInt(), 15);
  EXPECT_FALSE(vm->is_loading());
  EXPECT_TRUE(vm->purchase_error().isEmpty());
}

TEST_F(ShopFixture, FailuresBecomeTheirTexts) {
  struct Case {
    const char* what;
    std::function<void(FakeCore&)> arrange;
    std::function<void(ShopViewModel&)> act;
    QString expected_prefix;
  };
  const Case cases[] = {
      {"load, items", [](FakeCore& c) { c.items_error = "Database error: gone"; }, [](ShopViewModel& vm) { vm.load(); },
       "Could not load shop: Database error: gone"},
      {"equip", [](FakeCore& c) { c.equip_error = "Invalid input: Not a cosmetic: double_gems"; },
       [](ShopViewModel& vm) { vm.equip("double_gems"); }, "Failed to equip item: Invalid input: Not a cosmetic"},
      {"unequip", [](FakeCore& c) { c.unequip_error = "Not found: UserItem with id 'scarf'"; },
       [](ShopViewModel& vm) { vm.unequip("scarf"); }, "Failed to unequip item: Not found: UserItem"},
      {"use", [](FakeCore& c) { c.use_error = "Invalid input: No double_gems remaining"; },
       [](ShopViewModel& vm) { vm.use("double_gems"); }, "Failed to use item: Invalid input: No double_gems"},
      {"purchase refused",
       [](FakeCore& c) {
         c.purchase_error = {"Invalid input: Already owned: party_hat", false};
       },
       [](ShopViewModel& vm) { vm.purchase("party_hat"); }, "Invalid input: Already owned: party_hat"},
  };
  for (const auto& c : cases) {
    // A new core for each case keeps one case's error out of the next. The model must be made
    // after the swap, and the error arranged after its first load, so that the failure belongs to
    // the action under test.
    core = std::make_shared<FakeCore>();
    auto vm = loaded();
    c.arrange(*core);
    c.act(*vm);
    settle(*vm);
    // Loading, equipping, unequipping and using put their own words before the core's text, while
    // a refused purchase shows the core's text as it is.
    EXPECT_TRUE(vm->purchase_error().startsWith(c.expected_prefix))
        << c.what << ": " << vm->purchase_error().toStdString();
    EXPECT_FALSE(vm->purchase_error_is_shortfall()) << c.what;
  }
}

TEST_F(ShopFixture, AStatsFailureKeepsTheNewListsAndTheOldBalance) {
  auto vm = loaded();
  core->items = {{"r1", "party_hat", 1, false}};
  // The rows can still be read and only the balance fails. The load must keep what it got: one
  // owned item from the new read, and 400 gems from the earlier one.
  core->stats_error = "Database error: locked";
  vm->load();
  settle(*vm);
  EXPECT_EQ(vm->owned_items().size(), 1u);
  EXPECT_EQ(vm->gems(), 400);
  EXPECT_EQ(shown_error(*vm), "Could not load shop: Database error: locked");
  EXPECT_FALSE(vm->is_loading());
}

TEST_F(ShopFixture, WithoutTheDatabaseEverythingEmptiesAndSaysSo) {
  auto vm = loaded();
  core_open = false;
  vm->load();
  // Nothing is awaited here: with no core to ask, the load has to empty the model and set its
  // error before it returns.
  EXPECT_TRUE(vm->items().empty());
  EXPECT_EQ(vm->gems(), 0);
  EXPECT_EQ(shown_error(*vm), "Shop is unavailable. Try restarting Travik.");
  for (auto act : {&ShopViewModel::equip, &ShopViewModel::unequip, &ShopViewModel::use}) {
    (vm.get()->*act)("party_hat");
    // Reading the error also clears it, so each action has to raise the message anew; a leftover
    // from the previous one would not pass.
    EXPECT_EQ(shown_error(*vm), "Shop is unavailable. Try restarting Travik.");
  }
  EXPECT_TRUE(feedback.events.isEmpty());
}

TEST_F(ShopFixture, AShortfallIsRefusedBeforeTheCore) {
  core->balance = 5;
  core->items = {};
  auto vm = loaded();
  // Taken after the load, which has itself raised the counter. An unchanged value afterwards shows
  // that the purchase never reached the core and that no rows were read again.
  const int before = core->calls;
  vm->purchase("party_hat");
  // The price of 100 less the balance of 5 leaves 95. The check is immediate, so the test does not
  // wait.
  EXPECT_EQ(vm->purchase_error(), "Not enough gems! You need 95 more.");
  EXPECT_TRUE(vm->purchase_error_is_shortfall());
  EXPECT_EQ(core->calls, before);
  EXPECT_EQ(feedback.events, (QStringList{"haptic:generic", "sound:incorrect"}));
}

TEST_F(ShopFixture, TheCoresShortfallIsAShortfallToo) {
  auto vm = loaded();
  // The loaded balance of 400 covers the price of 100, so the local check lets the purchase
  // through and the refusal comes from the core. Its second field marks it as a shortfall, and the
  // feedback must match that of the local check.
  core->purchase_error = {"Invalid input: Not enough gems: have 40, need 100", true};
  vm->purchase("party_hat");
  settle(*vm);
  EXPECT_TRUE(vm->purchase_error_is_shortfall());
  EXPECT_EQ(feedback.events, (QStringList{"haptic:generic", "sound:incorrect"}));
}

TEST_F(ShopFixture, ABalanceEqualToThePriceBuysAndReloads) {
  // The boundary case: a balance of exactly 100 must pass the local check for a price of 100 and
  // end at 0.
  core->balance = 100;
  auto vm = loaded();
  vm->purchase("party_hat");
  vm->purchase("party_hat");  // a double click while the first runs
  settle(*vm);
  // Had the second click got through, the fake would have recorded it even if refused, so a single
  // entry proves that it was dropped.
  EXPECT_EQ(core->purchases, std::vector<std::string>{"party_hat"});
  EXPECT_EQ(vm->gems(), 0);
  EXPECT_EQ(published_gems, 0);
  EXPECT_EQ(vm->cosmetics()[0].toMap()["state"].toString(), "ownedCosmetic");
  EXPECT_EQ(feedback.events, (QStringList{"haptic:levelChange", "sound:purchaseConfirm"}));
  EXPECT_TRUE(vm->purchase_error().isEmpty());
}

TEST_F(ShopFixture, EquipRereadsEverythingOwnedAndReloadsTheMascot) {
  core->items = {{"r1", "party_hat", 1, false}, {"r2", "grad_cap", 1, false}, {"r3", "double_gems", 2, false}};
  auto vm = loaded();
  vm->equip("grad_cap");
  settle(*vm);
  EXPECT_EQ(vm->owned_items().size(), 3u);  // unworn possessions stay owned
  // The model reads the rows again instead of patching its own copy, so the worn list reflects
  // what the core stored.
  EXPECT_EQ(vm->equipped_accessories(), QStringList{"grad_cap"});
  EXPECT_EQ(vm->cosmetics()[0].toMap()["state"].toString(), "ownedCosmetic");
  EXPECT_EQ(vm->cosmetics()[1].toMap()["state"].toString(), "equipped");
  // The count is 1 after a load and an equip, so loading alone does not reload the mascot; the
  // unequip below adds the second.
  EXPECT_EQ(worn_reloads, 1);
  vm->unequip("grad_cap");
  settle(*vm);
  EXPECT_TRUE(vm->equipped_accessories().isEmpty());
  EXPECT_EQ(worn_reloads, 2);
  EXPECT_EQ(feedback.events, (QStringList{"haptic:alignment", "haptic:alignment"}));
}

TEST_F(ShopFixture, UsingDoubleGemsSendsWholeSecondsUtcAndStartsTheBoost) {
  core->items = {{"r1", "double_gems", 1, false}};
  // This is handed back by the use call itself. The stored expiry stays empty throughout the test,
  // so the time checked below can only come from that result.
  core->use_expiry = "2026-05-01T10:30:00Z";
  auto vm = loaded();
  EXPECT_FALSE(vm->isDoubleGemsActive());
  vm->use("double_gems");
  settle(*vm);
  EXPECT_EQ(core->used_at, "2026-05-01T09:30:00Z");
  EXPECT_EQ(vm->double_gems_expires_at(), QDateTime(QDate(2026, 5, 1), QTime(10, 30), QTimeZone::utc()));
  EXPECT_TRUE(vm->isDoubleGemsActive());
  EXPECT_EQ(vm->balanceLabel(), "Gem balance: 400, double gems active");
  // The badge's countdown runs on the same clock.
  EXPECT_EQ(vm->secondsUntil(vm->double_gems_expires_at()), 3600);
  // After 1.5 seconds, 3598.5 remain; the fraction is dropped, giving 3598.
  now = now.addMSecs(1500);
  EXPECT_EQ(vm->secondsUntil(vm->double_gems_expires_at()), 3598);
  // An invalid time, which is what a missing boost looks like, counts as no time left.
  EXPECT_EQ(vm->secondsUntil(QDateTime()), 0);
  // Adding the rest of the hour puts the clock exactly on 10:30:00. The boost must already be over
  // at that instant, not just after it.
  now = now.addMSecs(3600 * 1000 - 1500);
  EXPECT_EQ(vm->secondsUntil(vm->double_gems_expires_at()), 0);
  EXPECT_FALSE(vm->isDoubleGemsActive());
  EXPECT_EQ(feedback.events, (QStringList{"haptic:alignment"}));
}

TEST_F(ShopFixture, ANewScreenFindsTheRunningBoostInTheStore) {
  // Nothing is used in this test, so the boost can only be learnt from the store while loading.
  // The clock stands at 09:30, leaving half an hour to run.
  core->expiry = "2026-05-01T10:00:00Z";
  auto vm = loaded();
  EXPECT_TRUE(vm->isDoubleGemsActive());
  EXPECT_EQ(vm->double_gems_expires_at().toUTC().time(), QTime(10, 0));
}

TEST(ShopExpiryTest, UtcAndLocalFormsAreReadOthersAreNot) {
  EXPECT_EQ(ShopViewModel::parse_expiry("2026-05-01T10:30:00Z"),
            QDateTime(QDate(2026, 5, 1), QTime(10, 30), QTimeZone::utc()));
  // Without the trailing Z the text is taken as the machine's local time, so the expected value is
  // built without a zone and the test holds in whatever zone it runs.
  EXPECT_EQ(ShopViewModel::parse_expiry("2026-05-01T10:30:00"), QDateTime(QDate(2026, 5, 1), QTime(10, 30)));
  // An explicit offset, a date without a time and a thirteenth month are all turned down; the
  // caller gets an invalid QDateTime, not an error.
  for (const char* bad : {"", "soon", "2026-05-01", "2026-05-01T10:30:00+02:00", "2026-13-01T10:30:00Z"})
    EXPECT_FALSE(ShopViewModel::parse_expiry(bad).isValid()) << bad;
}

}  // namespace
}  // namespace travik::features::shop
