// The streak and gem figures of the navigation bar belong to the user
// signed in now. When the signed-in user changes, the last user's figures
// leave the bar at once and the new user's are read from the core on a
// worker; a reading that a later change of user overtook is dropped. The
// home screen still refreshes the figures after each of its loads, and
// `refresh` reads them again for the same user (a session ended, a new
// local day began).
#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <string>

#include "app/shell/account/account_session.h"
#include "app/shell/app_state.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/main_thread_post.h"
#include "app/shell/log_writer.h"

namespace travik::app {

class BarFigures : public QObject {
  Q_OBJECT

 public:
  // `state` and `session` must outlive this object. Its destruction waits
  // for a reading under way. `log_error` takes a reading that failed.
  BarFigures(AppState& state, AccountSession& session, CoreSource core, LogWriter log_error, QObject* parent = nullptr);

  // Reads the signed-in user's figures again; the bar keeps the present
  // ones until the reading lands.
  void refresh();

 private:
  struct Figures {
    int streak = 0;
    int gems = 0;
  };

  void follow_user();
  void apply(quint64 generation, const std::string& user_id, const Figures& figures);

  AppState& state_;
  AccountSession& session_;
  CoreSource core_;
  LogWriter log_error_;
  MainThreadPost post_;
  std::string user_id_;
  quint64 generation_ = 0;
  QThreadPool pool_;  // last: its destruction waits for the reading under way
};

}  // namespace travik::app
