// The few core operations the shop uses, behind a narrow interface so its
// view model is tested with a fake. Errors are the core's display texts.
#pragma once

#include <QString>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/frame/app_services.h"
#include "core/facade/gamification_types.h"

namespace travik::features::shop {

template <class T>
using CoreResult = std::expected<T, QString>;

// A purchase the core refused; `shortfall` when for want of gems.
struct PurchaseRefusal {
  QString text;
  bool shortfall = false;
};

class ShopCore {
 public:
  virtual ~ShopCore() = default;
  virtual std::vector<facade::FfiShopItem> catalog() = 0;
  virtual CoreResult<std::vector<facade::FfiUserItem>> user_items(const std::string& user) = 0;
  virtual CoreResult<int64_t> gems(const std::string& user) = 0;
  // The stored end of the boost; empty when none was started.
  virtual CoreResult<std::string> double_gems_expiry(const std::string& user) = 0;
  virtual std::expected<void, PurchaseRefusal> purchase(const std::string& user, const std::string& item,
                                                        int32_t cost) = 0;
  virtual CoreResult<void> equip(const std::string& user, const std::string& item) = 0;
  virtual CoreResult<void> unequip(const std::string& user, const std::string& item) = 0;
  // The new end of the boost after "double_gems"; empty otherwise.
  virtual CoreResult<std::string> use(const std::string& user, const std::string& item, const std::string& now) = 0;
};

// Yields the core for one call, or null while the database is not open.
using ShopCoreSource = std::function<std::shared_ptr<ShopCore>()>;

// The shop over the facade the application's door yields at each call.
ShopCoreSource facade_shop_core(app::CoreSource core);

}  // namespace travik::features::shop
