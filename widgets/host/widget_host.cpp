/*
 * Keeps the placed widget windows in widgets_ and passes news between them, the stored placements
 * and the gallery. A refresh reaches on_refresh straight from the bus, or from the file watcher by
 * way of the settle_ timer, and makes the study widgets reload. Changes a window reports, and
 * widgets added or removed, lead to save, which writes the full list. Once the last widget is
 * removed and the gallery is closed, nothingShown is emitted.
 */
#include "widget_host.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlContext>

#include "widgets/provider/widget_entry.h"
#include "widgets/shared/refresh_signal_names.h"
#include "widgets/shared/shared_container.h"
#include "widgets/shared/widget_snapshot.h"
#include "widgets/views/widget_render.h"

Q_LOGGING_CATEGORY(lcWidgetHost, "travik.widgets.host")

namespace travik::widgets {
namespace {

// Writes come as a burst (temporary file, rename): read once they settle.
constexpr int kSnapshotSettleMs = 100;
// New widgets step down and right from the top-left corner.
constexpr int kFirstPosition = 40;
constexpr int kCascadeStep = 32;

}  // namespace

WidgetHost::WidgetHost(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSnapshotSettleMs);
  connect(&settle_, &QTimer::timeout, this, &WidgetHost::on_refresh);
  if (parts_.bus.isConnected()) {
    // The empty service name accepts the signal from whichever program sends it. Without a bus the
    // file watcher still brings refreshes.
    parts_.bus.connect(QString(), kWidgetRefreshPath, kWidgetRefreshInterface, kWidgetRefreshSignal, this,
                       SLOT(on_refresh()));
  }
  // Each event restarts the timer: changes at 0 and 30 ms give one refresh at about 130 ms.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
}

WidgetHost::~WidgetHost() = default;

void WidgetHost::start() {
  watch_snapshot();
  const auto placements = read_placements();
  if (placements) {
    for (const auto& placement : *placements) show_widget(placement);
  }
  if (widgets_.empty()) openGallery();
}

void WidgetHost::watch_snapshot() {
  const auto container = shared_container_dir();
  if (!container) {
    qCWarning(lcWidgetHost) << "no shared widget folder: the widgets show their sample figures";
    return;
  }
  watcher_.addPath(*container);
  const QString snapshot = *container + '/' + kSnapshotFileName;
  // The snapshot may not exist yet; the watch on its folder reports its arrival, and on_refresh
  // then adds the file.
  if (QFileInfo::exists(snapshot)) watcher_.addPath(snapshot);
}

void WidgetHost::on_refresh() {
  // A replaced file is a new file: watch it again.
  watch_snapshot();
  for (const auto& widget : widgets_) {
    if (widget->placement().kind == kStudyWidgetKind) widget->reload();
  }
}

void WidgetHost::show_widget(const WidgetPlacement& placement) {
  auto widget = std::make_unique<WidgetWindow>(placement, parts_.clock);
  WidgetWindow* raw = widget.get();
  connect(raw, &WidgetWindow::changed, this, &WidgetHost::save);
  connect(raw, &WidgetWindow::removeRequested, this, [this, raw] { remove(raw); });
  connect(raw, &WidgetWindow::openTravikRequested, this, [this] {
    if (parts_.open_travik) parts_.open_travik();
  });
  connect(raw, &WidgetWindow::addWidgetRequested, this, &WidgetHost::openGallery);
  raw->view()->show();
  widgets_.push_back(std::move(widget));
}

void WidgetHost::save() const {
  std::vector<WidgetPlacement> placements;
  for (const auto& widget : widgets_) placements.push_back(widget->placement());
  if (const auto error = write_placements(placements)) {
    qCWarning(lcWidgetHost) << "widget placements not saved:" << *error;
  }
}

// Compares exact positions only: with widgets at (40, 40) and (72, 72) the next goes to (104,
// 104), while one dragged to (41, 40) blocks nothing. The loop ends because each step gives a new
// point and the widgets are finite in number.
QPoint WidgetHost::next_free_position() const {
  QPoint at(kFirstPosition, kFirstPosition);
  auto taken = [this](const QPoint& p) {
    return std::any_of(widgets_.begin(), widgets_.end(),
                       [&](const auto& widget) { return widget->placement().position == p; });
  };
  while (taken(at)) at += QPoint(kCascadeStep, kCascadeStep);
  return at;
}

void WidgetHost::addWidget(const QString& kind, const QString& family) {
  if (!is_valid_placement(kind, family)) return;
  show_widget({kind, family, QString(), next_free_position()});
  // show_widget does not save, so start can use it without rewriting the stored list.
  save();
}

void WidgetHost::remove(WidgetWindow* widget) {
  const auto it = std::find_if(widgets_.begin(), widgets_.end(), [&](const auto& w) { return w.get() == widget; });
  if (it == widgets_.end()) return;
  // The request came from the widget's own menu: let it return first.
  it->release()->deleteLater();
  widgets_.erase(it);
  save();
  if (widgets_.empty() && !gallery_) emit nothingShown();
}

void WidgetHost::openGallery() {
  if (gallery_) {
    gallery_->raise();
    gallery_->requestActivate();
    return;
  }
  gallery_ = std::make_unique<QQuickView>();
  gallery_->setTitle("Add Widget");
  gallery_->setResizeMode(QQuickView::SizeRootObjectToView);
  // Set before the source so that the QML finds "host" while it loads.
  gallery_->rootContext()->setContextProperty("host", this);
  gallery_->setSource(QUrl("qrc:/qt/qml/Travik/Widgets/views/WidgetGallery.qml"));
  gallery_->resize(760, 720);
  // Closed by the window manager as well as by its own button.
  connect(gallery_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
    if (!visible) closeGallery();
  });
  gallery_->show();
}

void WidgetHost::closeGallery() {
  if (!gallery_) return;
  // release() empties gallery_ at once, so a visibleChanged sent while the window goes finds
  // nothing to close; deleteLater lets a call from the gallery's own button return first.
  gallery_.release()->deleteLater();
  if (widgets_.empty()) emit nothingShown();
}

QVariantMap WidgetHost::previewEntry() const {
  // One reading of the clock serves both calls, so the entry and its drawing agree on the time.
  const QDateTime now = parts_.clock.now_local();
  return entry_view_map(make_entry(now, std::nullopt), now, widget_image_exists);
}

}  // namespace travik::widgets
