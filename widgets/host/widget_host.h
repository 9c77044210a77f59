// travik-widgets on the desktop: one window per placed widget, the "Add
// Widget" gallery, and the placements kept in the shared container. Only the
// study widgets ("TravikWidget") read the snapshot again when the
// application signals a new one or the snapshot file changes; the mood
// widget keeps to its own timeline.
#pragma once

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QObject>
#include <QQuickView>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/host/widget_window.h"

namespace travik::widgets {

class WidgetHost : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    app::AppClock clock;
    std::function<void()> open_travik;
    QDBusConnection bus;
  };

  explicit WidgetHost(Parts parts, QObject* parent = nullptr);
  ~WidgetHost() override;

  // Shows the stored widgets, or the gallery when there are none.
  void start();

  const std::vector<std::unique_ptr<WidgetWindow>>& widgets() const { return widgets_; }
  // The gallery's window while it is open, else null.
  QQuickView* gallery() const { return gallery_.get(); }

  // For the gallery: places a new widget of `kind` and `family`.
  Q_INVOKABLE void addWidget(const QString& kind, const QString& family);
  Q_INVOKABLE void openGallery();
  Q_INVOKABLE void closeGallery();
  // The previews the gallery draws: the entry as a widget would show it now.
  Q_INVOKABLE QVariantMap previewEntry() const;

  void remove(WidgetWindow* widget);

 signals:
  // The last widget went and the gallery is closed: nothing is on screen.
  void nothingShown();

 private slots:
  void on_refresh();

 private:
  void show_widget(const WidgetPlacement& placement);
  void save() const;
  void watch_snapshot();
  QPoint next_free_position() const;

  Parts parts_;
  std::vector<std::unique_ptr<WidgetWindow>> widgets_;
  std::unique_ptr<QQuickView> gallery_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace travik::widgets
