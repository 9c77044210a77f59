/*
 * Adapts the database facade to the narrow ShopCore interface. Each call goes straight to the
 * database, and a facade error comes back as its display text in a QString. The source returned by
 * facade_shop_core asks for the database anew each time, so a caller should fetch a core per
 * operation and expect null.
 */
#include "shop_core.h"

#include "shop_records.h"

namespace travik::features::shop {

namespace {

QString text_of(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

// Converts a facade result whose value is passed on unchanged. The result is taken by value so
// that lists and strings can be moved out; the void case has no value to move and needs its own
// branch.
template <class T>
CoreResult<T> lifted(facade::FfiResult<T> result) {
  if (!result) return std::unexpected(text_of(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

class FacadeShopCore final : public ShopCore {
 public:
  explicit FacadeShopCore(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  std::vector<facade::FfiShopItem> catalog() override { return db_->get_shop_catalog(); }
  CoreResult<std::vector<facade::FfiUserItem>> user_items(const std::string& user) override {
    return lifted(db_->get_user_items(user));
  }
  CoreResult<int64_t> gems(const std::string& user) override {
    auto stats = db_->get_user_stats(user);
    if (!stats) return std::unexpected(text_of(stats.error()));
    return int64_t{stats->gems};
  }
  CoreResult<std::string> double_gems_expiry(const std::string& user) override {
    return lifted(db_->get_double_gems_expiry(user));
  }
  std::expected<void, PurchaseRefusal> purchase(const std::string& user, const std::string& item,
                                                int32_t cost) override {
    auto bought = db_->purchase_item(user, item, cost);
    if (!bought) {
      // The shortfall flag is judged from the raw message, because is_core_shortfall matches the
      // start of the text and the display form need not begin the same way.
      return std::unexpected(
          PurchaseRefusal{.text = text_of(bought.error()), .shortfall = is_core_shortfall(bought.error().message())});
    }
    return {};
  }
  CoreResult<void> equip(const std::string& user, const std::string& item) override {
    auto worn = db_->equip_cosmetic(user, item);
    if (!worn) return std::unexpected(text_of(worn.error()));
    // The value of a successful equip is dropped here; callers that need the possessions read them
    // with user_items.
    return {};
  }
  CoreResult<void> unequip(const std::string& user, const std::string& item) override {
    return lifted(db_->unequip_cosmetic(user, item));
  }
  CoreResult<std::string> use(const std::string& user, const std::string& item, const std::string& now) override {
    auto used = db_->use_consumable(user, item, now);
    if (!used) return std::unexpected(text_of(used.error()));
    return used->double_gems_expires_at;
  }

 private:
  // Shared ownership keeps the database object alive while work on another thread still holds this
  // core.
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

ShopCoreSource facade_shop_core(app::CoreSource core) {
  return [core = std::move(core)]() -> std::shared_ptr<ShopCore> {
    // An empty source and a source that yields no database both end as a null core, so callers
    // have one case to check.
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadeShopCore>(std::move(db));
  };
}

}  // namespace travik::features::shop
