// One placed widget on the desktop: a frameless window kept below other
// windows (on X11; best effort on Wayland) drawing the entry of its
// timeline that is due, switching at each entry's date and asking for a new
// timeline after the last. A right click opens its menu; a drag moves it.
#pragma once

#include <QDateTime>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "app/clock/app_clock.h"
#include "widgets/provider/widget_timeline.h"
#include "widgets/shared/widget_placements.h"

namespace travik::widgets {

class WidgetWindow : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantMap entry READ entry NOTIFY entryChanged)
  Q_PROPERTY(QString family READ face_family NOTIFY placementChanged)

 public:
  // The entries follow the clock's local time.
  WidgetWindow(WidgetPlacement placement, app::AppClock clock, QObject* parent = nullptr);
  ~WidgetWindow() override;

  const WidgetPlacement& placement() const { return placement_; }
  // What the views draw now.
  QVariantMap entry() const { return entry_; }
  // The views' family: the mood widget draws as "minimal".
  QString face_family() const;
  QQuickView* view() { return view_.get(); }

  // Reads a new timeline (the snapshot and the deck list) and shows its due
  // entry.
  void reload();
  // The window's menu, built afresh (the deck list may have changed).
  std::unique_ptr<QMenu> make_menu();

  // For the views.
  Q_INVOKABLE void openMenu();
  Q_INVOKABLE void startMove();

  void choose_deck(const QString& deck_id);
  void set_family(const QString& family);

 signals:
  void entryChanged();
  void placementChanged();
  // The placement changed (deck, size or position): the host stores it.
  void changed();
  void removeRequested();
  void openTravikRequested();
  void addWidgetRequested();

 private:
  void show_due_entry();
  void place_window();

  WidgetPlacement placement_;
  app::AppClock clock_;
  WidgetTimeline timeline_;
  QVariantMap entry_;
  QTimer next_entry_;
  QTimer moved_;
  std::unique_ptr<QQuickView> view_;
  QPointer<QMenu> open_menu_;
};

}  // namespace travik::widgets
