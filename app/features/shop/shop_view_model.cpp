/*
 * Drives the shop screen: it loads catalog, possessions, balance and boost, runs purchases, equips
 * and uses, and turns the held state into maps and texts for QML. Core calls run as work passed to
 * run_load or run_action, which captures copies and never the model; the callbacks then update the
 * members and emit signals. The operating_ flag admits one purchase, wear change or use at a time,
 * and both callbacks of each must clear it. A new balance is also published, and a wear change
 * triggers a reload of what is worn.
 */
#include "shop_view_model.h"

#include <QRegularExpression>

#include "app/mascot/logic/accessory.h"
#include "app/shell/travik_logger.h"
#include "app/ui/text/core_text.h"

namespace travik::features::shop {

namespace {

using ui::q;

// These strings are what the QML tiles compare against, so renaming one means changing the views
// too.
QString state_name(CardState state) {
  switch (state) {
    case CardState::not_owned: return "notOwned";
    case CardState::equipped: return "equipped";
    case CardState::owned_cosmetic: return "ownedCosmetic";
    case CardState::owned_consumable: return "ownedConsumable";
  }
  return "notOwned";
}

}  // namespace

// What one read of the shop brought back. The catalog is always there;
// the possessions, the balance and the boost only when their read worked.
struct ShopViewModel::Snapshot {
  std::vector<ShopItem> items;
  std::optional<std::vector<OwnedItem>> owned;
  std::optional<int64_t> gems;
  std::optional<std::string> expiry;
  QString error;  // "Could not load shop: ..." when a read failed
};

ShopViewModel::ShopViewModel(QObject* parent) : AsyncViewModel(parent) {}

// Takes the collaborators ready-made instead of from the application services. The feedback
// pointer is only borrowed, so its object must outlive the model.
ShopViewModel::ShopViewModel(Parts parts, QObject* parent)
    : AsyncViewModel(parent, parts.pool),
      core_(std::move(parts.core)),
      feedback_(parts.feedback),
      user_(std::move(parts.user)),
      publish_gems_(std::move(parts.publish_gems)),
      reload_worn_(std::move(parts.reload_worn)) {
  set_clock(std::move(parts.clock));
}

ShopViewModel::~ShopViewModel() = default;

// Builds the collaborators from the application's services; with null services the core source is
// empty and every operation reports the shop as unavailable.
void ShopViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  core_ = services ? facade_shop_core(services->core_source()) : ShopCoreSource{};
  own_feedback_ = application_feedback(
      app::settings_file_of(services), [this](const QString& pattern) { emit hapticRequested(pattern); },
      app::error_line_writer(services ? services->logger() : nullptr, "QtEffectPlayer::load"));
  // feedback_ points into own_feedback_, so it must be set again whenever that object is replaced.
  feedback_ = own_feedback_.get();
  publish_gems_ = [this](int gems) {
    // The services are looked up at call time and not captured, so the callback follows a later
    // change and does nothing once they are gone.
    if (auto* held = this->services(); held && held->app_state()) held->app_state()->set_gems(gems);
  };
  reload_worn_ = [this] {
    if (auto* held = this->services(); held && held->app_state())
      held->app_state()->mascot()->loadEquippedAccessories();
  };
}

std::string ShopViewModel::user() const { return user_ ? user_() : app::current_user_id_of(services()); }

// Stops at the first failed read and leaves the later fields empty. If the balance fails, for
// example, the catalog and possessions are filled, gems and expiry are not, and the error is set.
// It uses only its arguments, since it runs inside the work.
ShopViewModel::Snapshot ShopViewModel::read_snapshot(ShopCore& core, const std::string& user) {
  Snapshot snapshot;
  snapshot.items = to_shop_items(core.catalog());
  auto failed = [&](const QString& text) { snapshot.error = "Could not load shop: " + text; };
  auto owned = core.user_items(user);
  if (!owned) {
    failed(owned.error());
    return snapshot;
  }
  snapshot.owned = to_owned_items(*owned);
  auto gems = core.gems(user);
  if (!gems) {
    failed(gems.error());
    return snapshot;
  }
  snapshot.gems = *gems;
  auto expiry = core.double_gems_expiry(user);
  if (!expiry) {
    failed(expiry.error());
    return snapshot;
  }
  snapshot.expiry = *expiry;
  return snapshot;
}

// Fields that were not read leave the held values alone, so a partial failure does not wipe
// possessions or show a balance of 0.
void ShopViewModel::apply_snapshot(Snapshot& snapshot) {
  items_ = std::move(snapshot.items);
  if (snapshot.owned) owned_ = std::move(*snapshot.owned);
  if (snapshot.gems) gems_ = *snapshot.gems;
  if (snapshot.expiry) {
    // An empty stored text parses to an invalid date, which ends a boost held until now. The
    // comparison avoids a signal when nothing changed.
    const QDateTime stored = parse_expiry(q(*snapshot.expiry));
    if (stored != expires_at_) {
      expires_at_ = stored;
      emit boostChanged();
    }
  }
  if (!snapshot.error.isEmpty()) set_purchase_error(snapshot.error);
  emit shopChanged();
  // Published only when the balance was really read, and after gems_ has taken the new value.
  if (snapshot.gems) publish_gems();
}

void ShopViewModel::load() {
  set_loading(true);
  auto core = core_ ? core_() : nullptr;
  // Without a core the old shelves are cleared, so nothing is offered that cannot be bought.
  if (!core) {
    items_.clear();
    owned_.clear();
    gems_ = 0;
    set_purchase_error(q(std::string(kShopUnavailable)));
    emit shopChanged();
    set_loading(false);
    return;
  }
  // The lambda's shared pointer keeps the core alive until the work ends. The user id is read now,
  // so a later change of user does not alter a running load.
  run_load<Snapshot>([core, user = user()]() -> app::Outcome<Snapshot> { return read_snapshot(*core, user); },
                     [this](Snapshot& snapshot) {
                       apply_snapshot(snapshot);
                       set_loading(false);
                     },
                     [this](const QString&) { set_loading(false); });
}

// An unknown item or a running operation is ignored without a message, which also absorbs a double
// tap.
void ShopViewModel::purchase(const QString& item_id) {
  const auto item = item_named(item_id);
  if (!item || operating_) return;
  set_purchase_error({});
  // Answers from the held balance without a core call. The core can still refuse later, for
  // instance when that balance was out of date.
  if (gems_ < item->cost) {
    set_purchase_error(q(shortfall_text(item->cost, gems_)), true);
    feedback("generic", "incorrect");
    return;
  }
  auto core = core_ ? core_() : nullptr;
  if (!core) {
    set_purchase_error(q(std::string(kShopUnavailable)));
    feedback("generic", "incorrect");
    return;
  }
  begin_operation();
  // A refusal travels inside a successful outcome because the failure callback receives only a
  // text and would lose the shortfall flag.
  struct Bought {
    std::optional<PurchaseRefusal> refusal;
    Snapshot snapshot;
  };
  run_action<Bought>(
      [core, user = user(), id = item->id, cost = static_cast<int32_t>(item->cost)]() -> app::Outcome<Bought> {
        Bought bought;
        if (auto done = core->purchase(user, id, cost); !done) {
          bought.refusal = done.error();
          // After a refusal the snapshot stays empty, so the callback must return before
          // apply_snapshot, which would replace the catalog with nothing.
          return bought;
        }
        bought.snapshot = read_snapshot(*core, user);
        return bought;
      },
      [this](Bought& bought) {
        end_operation();
        if (bought.refusal) {
          set_purchase_error(bought.refusal->text, bought.refusal->shortfall);
          feedback("generic", "incorrect");
          return;
        }
        apply_snapshot(bought.snapshot);
        feedback("levelChange", "purchaseConfirm");
      },
      [this](const QString&) { end_operation(); });
}

void ShopViewModel::equip(const QString& item_id) { change_worn(item_id, true); }

void ShopViewModel::unequip(const QString& item_id) { change_worn(item_id, false); }

// Shared path of equip and unequip. Possessions are replaced only after both the change and the
// following read succeed; otherwise the old list stays and the error is shown.
void ShopViewModel::change_worn(const QString& item_id, bool wear) {
  if (operating_) return;
  auto core = core_ ? core_() : nullptr;
  if (!core) {
    set_purchase_error(q(std::string(kShopUnavailable)));
    return;
  }
  begin_operation();
  // The core answers an equip with the worn rows only; the whole list is
  // read again so the unworn possessions stay owned on screen.
  run_action<std::vector<OwnedItem>>(
      [core, user = user(), id = item_id.toStdString(), wear]() -> app::Outcome<std::vector<OwnedItem>> {
        // The same prefix is used whether the change or the read after it failed.
        const QString failed = wear ? "Failed to equip item: " : "Failed to unequip item: ";
        if (auto done = wear ? core->equip(user, id) : core->unequip(user, id); !done)
          return std::unexpected(failed + done.error());
        auto owned = core->user_items(user);
        if (!owned) return std::unexpected(failed + owned.error());
        return to_owned_items(*owned);
      },
      [this](std::vector<OwnedItem>& owned) {
        end_operation();
        owned_ = std::move(owned);
        emit shopChanged();
        feedback("alignment");
        reload_worn();
      },
      [this](const QString& text) {
        end_operation();
        set_purchase_error(text);
        reload_worn();  // the core may have changed what is worn before failing
      });
}

void ShopViewModel::use(const QString& item_id) {
  if (operating_) return;
  auto core = core_ ? core_() : nullptr;
  if (!core) {
    set_purchase_error(q(std::string(kShopUnavailable)));
    return;
  }
  begin_operation();
  struct Used {
    std::string expiry;
    Snapshot snapshot;
  };
  // The time is taken before the work starts, so waiting in a queue does not shift the moment of
  // use.
  const QString now_text = clock().now_utc().toString(Qt::ISODate);  // 2026-05-01T09:30:00Z
  run_action<Used>(
      [core, user = user(), id = item_id.toStdString(), now = now_text.toStdString()]() -> app::Outcome<Used> {
        auto used = core->use(user, id, now);
        if (!used) return std::unexpected("Failed to use item: " + used.error());
        // A failed read after a successful use does not make the use fail; its error travels in
        // the snapshot and apply_snapshot shows it.
        return Used{.expiry = *used, .snapshot = read_snapshot(*core, user)};
      },
      [this](Used& used) {
        end_operation();
        // A filled expiry is the new end of the boost. Clearing the snapshot's own value makes
        // apply_snapshot skip that field and keep this one; an empty answer lets the stored value
        // through.
        if (!used.expiry.empty()) {
          expires_at_ = parse_expiry(q(used.expiry));
          emit boostChanged();
          used.snapshot.expiry.reset();  // the answer of the use is the newest
        }
        apply_snapshot(used.snapshot);
        feedback("alignment");
      },
      [this](const QString& text) {
        end_operation();
        set_purchase_error(text);
      });
}

void ShopViewModel::clearPurchaseError() { set_purchase_error({}); }

// The comparison is strict, so the boost is over at the very instant of expiry.
bool ShopViewModel::isDoubleGemsActive() const { return expires_at_.isValid() && expires_at_ > clock().now_utc(); }

qint64 ShopViewModel::secondsUntil(const QDateTime& expiresAt) const {
  if (!expiresAt.isValid()) return 0;
  // Division drops the part second: 90,999 ms gives 90. A past time gives zero or a negative
  // number, which countdown_text shows as nothing.
  return clock().now_utc().msecsTo(expiresAt) / 1000;
}

QString ShopViewModel::purchaseTitle(const QString& item_id) const { return q(purchase_title(item_named(item_id))); }

QString ShopViewModel::purchaseMessage(const QString& item_id) const {
  return q(purchase_message(item_named(item_id), gems_));
}

QString ShopViewModel::balanceLabel() const { return q(balance_label(gems_, isDoubleGemsActive())); }

// Accepts two forms only: with a trailing Z the time is UTC, without it local time. Offsets such
// as "+02:00", a missing time part or more than three decimals give an invalid date, which the
// rest of the model reads as no boost.
QDateTime ShopViewModel::parse_expiry(const QString& text) {
  static const QRegularExpression utc(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?Z$)");
  static const QRegularExpression local(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?$)");
  if (utc.match(text).hasMatch()) {
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The pattern checks only digits and places, so a month 13 gets this far and is refused here.
    return at.isValid() ? at.toUTC() : QDateTime();
  }
  if (local.match(text).hasMatch()) {
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) return {};
    // Keeps the clock reading and only marks it as local; it does not convert.
    at.setTimeSpec(Qt::LocalTime);
    return at;
  }
  return {};
}

// Returns a copy, so the result stays usable after a reload replaces items_.
std::optional<ShopItem> ShopViewModel::item_named(const QString& item_id) const {
  const std::string id = item_id.toStdString();
  for (const auto& item : items_)
    if (item.id == id) return item;
  return std::nullopt;
}

QVariantMap ShopViewModel::card_of(const ShopItem& item, int index) const {
  const bool owned = is_owned(owned_, item.id);
  const bool consumable = item.category == ShopCategory::consumable;
  // The worn flag counts for cosmetics only, so a consumable's map never says equipped, even if
  // its row does.
  const bool equipped = !consumable && is_equipped(owned_, item.id);
  const int64_t quantity = owned_quantity(owned_, item.id);
  // A balance equal to the cost is enough, in line with the check in purchase.
  const bool can_afford = gems_ >= item.cost;
  return QVariantMap{
      {"id", q(item.id)},
      {"name", q(item.name)},
      {"description", q(item.description)},
      {"cost", static_cast<qint64>(item.cost)},
      {"icon", q(item.icon)},
      {"subCategory", q(item.sub_category)},
      {"consumable", consumable},
      {"owned", owned},
      {"equipped", equipped},
      {"quantity", static_cast<qint64>(quantity)},
      {"canAfford", can_afford},
      {"state", state_name(card_state(item, owned, equipped))},
      {"showUse", shows_use(item, owned, quantity)},
      {"accentRole", q(accent_role_for(item.sub_category))},
      {"index", index},
      {"buyLabel", q(buy_label(item))},
      {"buyHint", q(buy_hint(item, can_afford))},
      {"quantityText", q(quantity_text(quantity))},
  };
}

QVariantList ShopViewModel::consumables() const {
  QVariantList out;
  const auto list = items_of(items_, ShopCategory::consumable);
  for (int i = 0; i < static_cast<int>(list.size()); ++i) out << card_of(list[i], consumable_entrance_index(i));
  return out;
}

QVariantList ShopViewModel::cosmetics() const {
  QVariantList out;
  // The cosmetics' entrance numbers start after the consumables, so their count is needed even
  // though they are not listed here.
  const int consumables = static_cast<int>(items_of(items_, ShopCategory::consumable).size());
  const auto list = items_of(items_, ShopCategory::cosmetic);
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    out << card_of(list[i], cosmetic_entrance_index(consumables, i));
  return out;
}

// Worn items that the mascot does not recognise as accessories are left out; the others keep the
// order of their rows.
QStringList ShopViewModel::equipped_accessories() const {
  QStringList out;
  for (const auto& id : worn_item_ids(owned_))
    if (mascot::accessory_from_item_id(id)) out << q(id);
  return out;
}

void ShopViewModel::set_purchase_error(const QString& text, bool shortfall) {
  // Text and flag are compared together, so the same words with a different shortfall flag still
  // notify the views.
  if (purchase_error_ == text && shortfall_ == shortfall) return;
  purchase_error_ = text;
  shortfall_ = shortfall;
  emit purchaseErrorChanged();
}

void ShopViewModel::set_loading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  emit loadingChanged();
}

// Does not test operating_ itself; callers check it first. Each call needs one end_operation on
// success and on failure, or further actions stay blocked.
bool ShopViewModel::begin_operation() {
  operating_ = true;
  emit operatingChanged();
  return true;
}

void ShopViewModel::end_operation() {
  operating_ = false;
  emit operatingChanged();
}

void ShopViewModel::feedback(const QString& haptic, const QString& sound) {
  if (!feedback_) return;
  feedback_->haptic(haptic);
  // An empty sound means haptic only, as after equipping or using an item.
  if (!sound.isEmpty()) feedback_->sound(sound);
}

void ShopViewModel::publish_gems() {
  if (publish_gems_) publish_gems_(static_cast<int>(gems_));
}

void ShopViewModel::reload_worn() {
  if (reload_worn_) reload_worn_();
}

}  // namespace travik::features::shop
