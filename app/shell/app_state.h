// The user-interface state the whole application shares: start-up
// progress and database error, the selected tab, the toast on screen, the
// file waiting to be imported, the review-in-progress flag and the shared
// mascot model. Main thread.
#pragma once

#include <QObject>
#include <QHash>
#include <QJSValue>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include "app/shell/links/launch_arguments.h"
#include "app/shell/mascot_view_model.h"
#include "app/shell/tabs/navigation_item.h"
#include "app/shell/tabs/tab_rules.h"

namespace travik::app {

class AppState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns its state")
  Q_PROPERTY(bool isLoading READ is_loading WRITE set_loading NOTIFY isLoadingChanged)
  Q_PROPERTY(QString error READ error WRITE set_error NOTIFY errorChanged)
  Q_PROPERTY(int streak READ streak WRITE set_streak NOTIFY streakChanged)
  Q_PROPERTY(int gems READ gems WRITE set_gems NOTIFY gemsChanged)
  Q_PROPERTY(QString selectedTab READ selected_tab_raw WRITE set_selected_tab_raw NOTIFY selectedTabChanged)
  Q_PROPERTY(bool transitionFromLeading READ transition_from_leading NOTIFY selectedTabChanged)
  Q_PROPERTY(bool autoStartReviewOnAppear READ auto_start_review_on_appear WRITE set_auto_start_review_on_appear NOTIFY
                 autoStartReviewOnAppearChanged)
  // null while no toast is shown
  Q_PROPERTY(QVariant activeToast READ active_toast_for_view NOTIFY activeToastChanged)
  Q_PROPERTY(bool isReviewSessionActive READ is_review_session_active WRITE set_review_session_active NOTIFY
                 isReviewSessionActiveChanged)
  Q_PROPERTY(QString pendingImport READ pending_import WRITE set_pending_import NOTIFY pendingImportChanged)
  // The name of the file the learner opened (the pending import is a copy).
  Q_PROPERTY(QString pendingImportName READ pending_import_name NOTIFY pendingImportChanged)
  Q_PROPERTY(bool screenshotMode READ screenshot_mode CONSTANT)
  Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
  Q_PROPERTY(QObject* mascot READ mascot CONSTANT)

 public:
  static constexpr int kToastMilliseconds = 4000;

  explicit AppState(const UiScreenRequest& launch = {}, QObject* parent = nullptr);

  bool is_loading() const { return is_loading_; }
  void set_loading(bool loading);
  QString error() const { return error_; }
  void set_error(const QString& error);
  int streak() const { return streak_; }
  void set_streak(int streak);
  int gems() const { return gems_; }
  void set_gems(int gems);

  NavigationItem selected_tab() const { return selected_tab_; }
  void set_selected_tab(NavigationItem tab);
  QString selected_tab_raw() const;
  void set_selected_tab_raw(const QString& raw);
  bool transition_from_leading() const { return transition_edge_ == TransitionEdge::leading; }

  bool auto_start_review_on_appear() const { return auto_start_review_; }
  void set_auto_start_review_on_appear(bool value);
  QVariantMap active_toast() const { return active_toast_; }
  QVariant active_toast_for_view() const;
  bool is_review_session_active() const { return review_session_active_; }
  void set_review_session_active(bool active);
  QString pending_import() const { return pending_import_; }
  void set_pending_import(const QString& path);
  QString pending_import_name() const;
  bool screenshot_mode() const { return screenshot_mode_; }
  QVariantList tabs() const;
  MascotViewModel* mascot() { return &mascot_; }

  // A tab button or its shortcut: returns the tab to its root screen even
  // when it is already the visible one.
  Q_INVOKABLE void selectTab(const QString& raw);
  // Arrow keys and trackpad swipes: "previous" or "next".
  Q_INVOKABLE void stepTab(const QString& direction);
  void step_tab(TabSwipeDirection direction);

  // `kind` is "info", "celebration", "warning" or "streakLost".
  Q_INVOKABLE void showToast(const QString& message, const QString& kind);
  // The same with { message, kind, mascotMood (optional), onTap (optional
  // function: the toast takes clicks and runs it) }.
  Q_INVOKABLE void postToast(const QJSValue& toast);
  // Clears the toast at once (a tap action that moves on calls it).
  Q_INVOKABLE void dismissToast();
  // Makes `copy_path`, a private copy of the deck file the learner opened
  // as `opened_name`, the pending import.
  void offer_opened_copy(const QString& copy_path, const QString& opened_name);
  // A deck file opened with the application could not be copied.
  void report_opened_file_failure();
  // Forgets `path` as a private copy offered for import; false for any
  // other file (which the caller must then leave alone).
  bool forget_import_copy(const QString& path);

 signals:
  void isLoadingChanged();
  void errorChanged();
  void streakChanged();
  void gemsChanged();
  void selectedTabChanged();
  void autoStartReviewOnAppearChanged();
  void activeToastChanged();
  void isReviewSessionActiveChanged();
  void pendingImportChanged();
  // The visible tab's navigation stack goes back to its root.
  void popToRoot();

 private:
  bool is_loading_ = true;
  QString error_;
  int streak_ = 0;
  int gems_ = 0;
  NavigationItem selected_tab_ = NavigationItem::dashboard;
  TransitionEdge transition_edge_ = TransitionEdge::trailing;
  bool auto_start_review_ = false;
  QVariantMap active_toast_;
  QTimer toast_timer_;
  bool review_session_active_ = false;
  QString pending_import_;
  QHash<QString, QString> private_copies_;  // copy -> the opened file's name
  bool screenshot_mode_ = false;
  MascotViewModel mascot_;
};

}  // namespace travik::app
