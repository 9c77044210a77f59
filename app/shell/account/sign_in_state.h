// Whether a web sign-in is waiting for its travik://oauth-callback. Only
// then is a callback accepted; the callback URL and anything it carries are
// never logged. The sign-in panel that starts a sign-in arrives with the
// account screens; until then nothing is ever pending.
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

namespace travik::app {

class SignInState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
  Q_PROPERTY(bool showAuthSheet READ show_auth_sheet WRITE set_show_auth_sheet NOTIFY showAuthSheetChanged)

 public:
  // Establishes the session from the callback; answers an error text, empty
  // on success.
  using Complete = std::function<void(const QUrl&, std::function<void(QString)>)>;
  // Receives the error text of a callback that did not sign in (may be null).
  using FailureLog = std::function<void(const QString&)>;

  explicit SignInState(Complete complete, FailureLog log_failure = {}, QObject* parent = nullptr)
      : QObject(parent), complete_(std::move(complete)), log_failure_(std::move(log_failure)) {}

  bool pending() const { return pending_; }
  void begin();
  void cancel();
  // Returns false (and does nothing) when no sign-in is waiting.
  bool accept_callback(const QUrl& url);

  bool show_auth_sheet() const { return show_auth_sheet_; }
  void set_show_auth_sheet(bool show);

 signals:
  void pendingChanged();
  void showAuthSheetChanged();

 private:
  void set_pending(bool pending);

  Complete complete_;
  FailureLog log_failure_;
  bool pending_ = false;
  bool show_auth_sheet_ = false;
};

}  // namespace travik::app
