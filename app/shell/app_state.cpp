/*
 * Keeps the shared interface values in members behind setters that return early on an unchanged
 * value, so their change signals mean the value really differs. Every tab change after
 * construction, whether by raw name, button or step, ends in set_selected_tab, which works out the
 * transition edge and announces the switch. Toasts share one slot and one single-shot timer: a
 * post fills the slot and restarts the timer, and the timeout or dismissToast empties it, an empty
 * map meaning no toast.
 */
#include "app/shell/app_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace travik::app {

AppState::AppState(const UiScreenRequest& launch, QObject* parent) : QObject(parent) {
  toast_timer_.setSingleShot(true);
  toast_timer_.setInterval(kToastMilliseconds);
  connect(&toast_timer_, &QTimer::timeout, this, [this] {
    active_toast_.clear();
    emit activeToastChanged();
  });
  // The launch values go straight into the members without signals, since nothing can be connected
  // to this object yet.
  screenshot_mode_ = launch.present;
  if (launch.tab) selected_tab_ = *launch.tab;
  auto_start_review_ = launch.auto_start_review;
}

void AppState::set_loading(bool loading) {
  if (is_loading_ == loading) return;
  is_loading_ = loading;
  emit isLoadingChanged();
}

void AppState::set_error(const QString& error) {
  if (error_ == error) return;
  error_ = error;
  emit errorChanged();
}

void AppState::set_streak(int streak) {
  if (streak_ == streak) return;
  streak_ = streak;
  emit streakChanged();
}

void AppState::set_gems(int gems) {
  if (gems_ == gems) return;
  gems_ = gems;
  emit gemsChanged();
}

void AppState::set_selected_tab(NavigationItem tab) {
  if (selected_tab_ == tab) return;
  // Needs the old tab's position, so it runs before selected_tab_ is overwritten;
  // transitionFromLeading also notifies through selectedTabChanged and must be up to date by then.
  transition_edge_ = tab_transition_edge(tab, position(selected_tab_));
  selected_tab_ = tab;
  emit popToRoot();
  emit selectedTabChanged();
}

QString AppState::selected_tab_raw() const { return QString::fromUtf8(raw_value(selected_tab_).data()); }

void AppState::set_selected_tab_raw(const QString& raw) {
  if (auto tab = navigation_item_from_raw(raw.toStdString())) set_selected_tab(*tab);
}

void AppState::set_auto_start_review_on_appear(bool value) {
  if (auto_start_review_ == value) return;
  auto_start_review_ = value;
  emit autoStartReviewOnAppearChanged();
}

void AppState::set_review_session_active(bool active) {
  if (review_session_active_ == active) return;
  review_session_active_ = active;
  emit isReviewSessionActiveChanged();
}

void AppState::set_pending_import(const QString& path) {
  if (pending_import_ == path) return;
  pending_import_ = path;
  emit pendingImportChanged();
}

QVariant AppState::active_toast_for_view() const {
  if (active_toast_.isEmpty()) return QVariant::fromValue(nullptr);  // null in QML, not undefined
  return active_toast_;
}

QVariantList AppState::tabs() const {
  QVariantList list;
  for (NavigationItem item : kNavigationItems) {
    list.append(QVariantMap{{"raw", QString::fromUtf8(raw_value(item).data())},
                            {"title", QString::fromUtf8(title(item).data())},
                            {"systemImage", QString::fromUtf8(system_image(item).data())}});
  }
  return list;
}

void AppState::selectTab(const QString& raw) {
  auto tab = navigation_item_from_raw(raw.toStdString());
  if (!tab) return;
  // Emitted while the old tab is still selected, so choosing the visible tab again resets its
  // stack although set_selected_tab then returns early. On a real switch set_selected_tab emits it
  // a second time, for the new tab.
  emit popToRoot();
  set_selected_tab(*tab);
}

void AppState::stepTab(const QString& direction) {
  if (direction == "next") step_tab(TabSwipeDirection::next);
  if (direction == "previous") step_tab(TabSwipeDirection::previous);
}

void AppState::step_tab(TabSwipeDirection direction) {
  // The qualified name reaches the free function, which this member would otherwise hide. No
  // target leaves the tab as it is.
  if (auto target = travik::app::step_tab(selected_tab_, direction, review_session_active_)) {
    set_selected_tab(*target);
  }
}

void AppState::showToast(const QString& message, const QString& kind) {
  // Posting restarts the dismissal, so a newer toast gets its full time.
  active_toast_ =
      QVariantMap{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"message", message}, {"kind", kind}};
  emit activeToastChanged();
  toast_timer_.start();
}

void AppState::postToast(const QJSValue& toast) {
  QVariantMap item{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {"message", toast.property("message").toString()},
                   {"kind", toast.property("kind").toString()}};
  const QJSValue mood = toast.property("mascotMood");
  if (mood.isString() && !mood.toString().isEmpty()) item.insert("mascotMood", mood.toString());
  const QJSValue on_tap = toast.property("onTap");
  // The function stays a wrapped QJSValue so that the view can still call it; without a callable
  // onTap the key is absent.
  if (on_tap.isCallable()) item.insert("onTap", QVariant::fromValue(on_tap));
  active_toast_ = item;
  emit activeToastChanged();
  toast_timer_.start();
}

void AppState::dismissToast() {
  toast_timer_.stop();
  if (active_toast_.isEmpty()) return;
  active_toast_.clear();
  emit activeToastChanged();
}

void AppState::offer_opened_copy(const QString& copy_path, const QString& opened_name) {
  // The name is stored first because pendingImportName is re-read on the signal that
  // set_pending_import emits.
  private_copies_.insert(copy_path, opened_name);
  set_pending_import(copy_path);
}

void AppState::report_opened_file_failure() {
  showToast("Couldn't open that file. Try importing it from Settings.", "warning");
}

QString AppState::pending_import_name() const {
  return private_copies_.value(pending_import_, QFileInfo(pending_import_).fileName());
}

// Removing the entry makes the answer true once per offered copy; asking again for the same path
// gives false.
bool AppState::forget_import_copy(const QString& path) { return private_copies_.remove(path) > 0; }

}  // namespace travik::app
