// Finds out whether a newer build has been published and publishes it for
// the update dialog. At most one query every 1800 s unless forced.
#pragma once

#include <QObject>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <optional>

#include "app/shell/updates/update_decision.h"

namespace travik::app {

// The release channel of the Linux direct-download build.
inline constexpr const char kReleaseChannel[] = "linux-direct";

// The query of the backend's `app_releases` table for the newest published
// release of `kReleaseChannel`.
QUrlQuery latest_release_query();

class AppUpdateChecker : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool hasPending READ has_pending NOTIFY pendingChanged)
  Q_PROPERTY(bool forced READ forced NOTIFY pendingChanged)
  Q_PROPERTY(QString dialogTitle READ dialog_title NOTIFY pendingChanged)
  Q_PROPERTY(QString dialogMessage READ dialog_message NOTIFY pendingChanged)

 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Answer = std::function<void(std::optional<QByteArray>)>;
  // Reads the newest published release rows; answers nothing on failure.
  using Fetch = std::function<void(Answer)>;

  static constexpr std::chrono::seconds kThrottle{1800};

  AppUpdateChecker(QString running_build, Fetch fetch, Clock clock = std::chrono::steady_clock::now,
                   QObject* parent = nullptr);

  void check(bool force);
  Q_INVOKABLE void dismiss();

  const std::optional<UpdateInfo>& pending() const { return pending_; }
  bool has_pending() const { return pending_.has_value(); }
  bool forced() const { return pending_ && pending_->forced; }
  QString dialog_title() const;
  QString dialog_message() const;

 signals:
  void pendingChanged();

 private:
  void apply(const std::optional<QByteArray>& rows, int64_t running_build);
  void set_pending(std::optional<UpdateInfo> pending);

  QString running_build_;
  Fetch fetch_;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_checked_;
  std::optional<UpdateInfo> pending_;
};

}  // namespace travik::app
