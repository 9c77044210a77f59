// The gem shop's model: the catalog, what the learner owns, the balance and
// the running double-gems boost, and the five operations (load, purchase,
// equip, unequip, use). The rules live in the core; this model checks the
// balance before a purchase, gives the feedback of each outcome and turns
// every failure into one published text, which the screen shows and clears.
//
// One purchase, use, equip or unequip runs at a time (a double click buys
// once); a load superseded by a newer one is dropped. After a change of
// balance the application's gem badge follows; after a change of what is
// worn the mascot everywhere reloads it.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "shop_core.h"
#include "shop_feedback.h"
#include "shop_records.h"

namespace travik::features::shop {

class ShopViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int gems READ gems NOTIFY shopChanged)
  // One map per tile: { id, name, description, cost, icon, subCategory,
  // owned, equipped, quantity, canAfford, state ("notOwned", "equipped",
  // "ownedCosmetic", "ownedConsumable"), showUse, accent, index, buyLabel,
  // buyHint, quantityText }.
  Q_PROPERTY(QVariantList consumables READ consumables NOTIFY shopChanged)
  Q_PROPERTY(QVariantList cosmetics READ cosmetics NOTIFY shopChanged)
  // The worn cosmetics the mascot can draw, in the core's order.
  Q_PROPERTY(QStringList equippedAccessories READ equipped_accessories NOTIFY shopChanged)
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  // A purchase, use, equip or unequip is running.
  Q_PROPERTY(bool operating READ operating NOTIFY operatingChanged)
  Q_PROPERTY(QString purchaseError READ purchase_error NOTIFY purchaseErrorChanged)
  // The error is a shortfall of gems (the local check or the core's).
  Q_PROPERTY(bool purchaseErrorIsShortfall READ purchase_error_is_shortfall NOTIFY purchaseErrorChanged)
  // The end of the boost (invalid when none is known).
  Q_PROPERTY(QDateTime doubleGemsExpiresAt READ double_gems_expires_at NOTIFY boostChanged)

 public:
  struct Parts {
    ShopCoreSource core;
    ShopFeedback* feedback = nullptr;  // borrowed; must outlive the model
    app::AppClock clock;
    QThreadPool* pool = nullptr;
    std::function<std::string()> user;      // null: the current user
    std::function<void(int)> publish_gems;  // null: nothing to tell
    std::function<void()> reload_worn;      // null: nothing to tell
  };

  explicit ShopViewModel(QObject* parent = nullptr);
  ShopViewModel(Parts parts, QObject* parent = nullptr);
  ~ShopViewModel() override;

  int gems() const { return static_cast<int>(gems_); }
  QVariantList consumables() const;
  QVariantList cosmetics() const;
  QStringList equipped_accessories() const;
  bool is_loading() const { return loading_; }
  bool operating() const { return operating_; }
  QString purchase_error() const { return purchase_error_; }
  bool purchase_error_is_shortfall() const { return shortfall_; }
  QDateTime double_gems_expires_at() const { return expires_at_; }

  const std::vector<ShopItem>& items() const { return items_; }
  const std::vector<OwnedItem>& owned_items() const { return owned_; }

  Q_INVOKABLE void load();
  Q_INVOKABLE void purchase(const QString& item_id);
  Q_INVOKABLE void equip(const QString& item_id);
  Q_INVOKABLE void unequip(const QString& item_id);
  Q_INVOKABLE void use(const QString& item_id);
  Q_INVOKABLE void clearPurchaseError();
  // The boost's end lies after now (read anew at each call).
  Q_INVOKABLE bool isDoubleGemsActive() const;
  // Whole seconds from now (the view model's clock) until `expiresAt`,
  // truncated; 0 for an invalid time.
  Q_INVOKABLE qint64 secondsUntil(const QDateTime& expiresAt) const;
  Q_INVOKABLE QString purchaseTitle(const QString& item_id) const;
  Q_INVOKABLE QString purchaseMessage(const QString& item_id) const;
  Q_INVOKABLE QString balanceLabel() const;

  // "...Z" is UTC, a zoneless time local; invalid for anything else.
  static QDateTime parse_expiry(const QString& text);

 signals:
  void shopChanged();
  void loadingChanged();
  void operatingChanged();
  void purchaseErrorChanged();
  void boostChanged();
  // A haptic pattern for the design system's performer.
  void hapticRequested(const QString& pattern);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct Snapshot;
  static Snapshot read_snapshot(ShopCore& core, const std::string& user);
  void apply_snapshot(Snapshot& snapshot);
  void change_worn(const QString& item_id, bool wear);
  std::optional<ShopItem> item_named(const QString& item_id) const;
  QVariantMap card_of(const ShopItem& item, int index) const;
  void set_purchase_error(const QString& text, bool shortfall = false);
  void set_loading(bool loading);
  bool begin_operation();
  void end_operation();
  std::string user() const;
  void feedback(const QString& haptic, const QString& sound = {});
  void publish_gems();
  void reload_worn();

  ShopCoreSource core_;
  std::unique_ptr<ShopFeedback> own_feedback_;
  ShopFeedback* feedback_ = nullptr;
  std::function<std::string()> user_;
  std::function<void(int)> publish_gems_;
  std::function<void()> reload_worn_;
  std::vector<ShopItem> items_;
  std::vector<OwnedItem> owned_;
  int64_t gems_ = 0;
  bool loading_ = false;
  bool operating_ = false;
  QString purchase_error_;
  bool shortfall_ = false;
  QDateTime expires_at_;
};

}  // namespace travik::features::shop
