/*
 * Shows one widget's entry at the right time and turns the user's actions into signals. reload
 * fetches a timeline; show_due_entry picks the entry for the current time, hands it to QML through
 * entryChanged and sets next_entry_ to run it again. Menu choices and drags update placement_
 * first and then emit changed, so the host reads the new value when it saves; removing, adding and
 * opening Travik are only requested by signal.
 */
#include "widget_window.h"

#include <QActionGroup>
#include <QCursor>
#include <QFontMetrics>
#include <QQmlContext>

#include "widgets/provider/deck_picker.h"
#include "widgets/views/widget_render.h"

namespace travik::widgets {
namespace {

// A moved window is stored once it has stood still this long.
constexpr int kMoveSettleMs = 500;
// The longest a timer waits before looking at the clock again.
constexpr qint64 kLongestWaitMs = 60 * 60 * 1000;

struct FamilyName {
  const char* family;
  const char* label;
};
constexpr FamilyName kFamilies[] = {{"small", "Small"}, {"medium", "Medium"}, {"large", "Large"}};
// The widest a deck's name stands in the menu; the whole name is its tip.
constexpr int kDeckNameMaxWidth = 320;

// A deck's name as a menu item shows it: on one line, cut short with an
// ellipsis when long, and with "&" drawn as itself rather than taken as a
// keyboard accelerator (a tab would start the shortcut column).
QString deck_menu_text(QString name, const QFontMetrics& metrics) {
  name.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
  // Cut before the "&" is doubled, so the width is measured on the text as drawn and the cut
  // cannot split a pair: "A & B" becomes "A && B".
  return metrics.elidedText(name, Qt::ElideRight, kDeckNameMaxWidth).replace('&', "&&");
}

}  // namespace

WidgetWindow::WidgetWindow(WidgetPlacement placement, app::AppClock clock, QObject* parent)
    : QObject(parent),
      placement_(std::move(placement)),
      clock_(std::move(clock)),
      view_(std::make_unique<QQuickView>()) {
  next_entry_.setSingleShot(true);
  connect(&next_entry_, &QTimer::timeout, this, [this] { show_due_entry(); });
  moved_.setSingleShot(true);
  moved_.setInterval(kMoveSettleMs);
  connect(&moved_, &QTimer::timeout, this, [this] {
    const QPoint at = view_->position();
    // A window that ends up back where it was stored needs no save.
    if (at == placement_.position) return;
    placement_.position = at;
    emit changed();
  });

  view_->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool);
  view_->setTitle(placement_.kind == kMoodWidgetKind ? "Travik Mood" : "Travik Study");
  view_->setColor(Qt::transparent);
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  // The first entry is there before the views bind to it.
  reload();
  view_->rootContext()->setContextProperty("widget", this);
  view_->setSource(QUrl("qrc:/qt/qml/Travik/Widgets/views/HostedWidget.qml"));
  place_window();
  // Connected after place_window, so the first positioning does not count as a move. A diagonal
  // drag reports x and y separately; both restart the one timer.
  connect(view_.get(), &QWindow::xChanged, &moved_, qOverload<>(&QTimer::start));
  connect(view_.get(), &QWindow::yChanged, &moved_, qOverload<>(&QTimer::start));
}

WidgetWindow::~WidgetWindow() {
  // The menu has no parent and deletes itself on closing; open_menu_ is null here if it has
  // already gone.
  if (open_menu_) open_menu_->close();
}

QString WidgetWindow::face_family() const {
  return placement_.kind == kMoodWidgetKind ? QStringLiteral("minimal") : placement_.family;
}

void WidgetWindow::place_window() {
  view_->resize(widget_size(face_family()));
  view_->setPosition(placement_.position);
}

void WidgetWindow::reload() {
  const std::optional<QString> deck =
      placement_.deck_id.isEmpty() ? std::nullopt : std::optional<QString>(placement_.deck_id);
  timeline_ = make_timeline(clock_.now_local(), deck);
  show_due_entry();
}

// The latest entry whose date has come; at the timeline's end, a new one.
void WidgetWindow::show_due_entry() {
  const QDateTime now = clock_.now_local();
  // reload calls back into this method, so the new timeline must have a reload_after later than
  // now, or none, for the two to come to rest.
  if (timeline_.reload_after.isValid() && now >= timeline_.reload_after) return reload();
  const TravikEntry* due = timeline_.entries.empty() ? nullptr : &timeline_.entries.front();
  QDateTime next = timeline_.reload_after;
  // Needs the entries in ascending date order. With entries at 10:00, 11:00 and 12:00 and the
  // clock at 11:20, due ends on 11:00, next becomes 12:00 and the timer is set for 40 minutes.
  // When none is due yet, the first entry stands in.
  for (const auto& entry : timeline_.entries) {
    if (entry.date <= now) {
      due = &entry;
    } else {
      next = entry.date;
      break;
    }
  }
  if (due) {
    entry_ = entry_view_map(*due, now, widget_image_exists);
    emit entryChanged();
  }
  // An entry three hours away is waited for in steps of an hour at most, so a changed system clock
  // is noticed; the limit also keeps the value within int.
  if (next.isValid()) next_entry_.start(int(std::clamp(now.msecsTo(next), qint64(0), kLongestWaitMs)));
}

void WidgetWindow::choose_deck(const QString& deck_id) {
  if (placement_.deck_id == deck_id) return;
  placement_.deck_id = deck_id;
  reload();
  emit changed();
}

void WidgetWindow::set_family(const QString& family) {
  if (placement_.family == family || !is_valid_placement(placement_.kind, family)) return;
  placement_.family = family;
  place_window();
  emit placementChanged();
  emit changed();
}

std::unique_ptr<QMenu> WidgetWindow::make_menu() {
  auto menu = std::make_unique<QMenu>();
  QMenu* decks = menu->addMenu(QString(kChooseDeckTitle) + QChar(0x2026));
  auto* deck_group = new QActionGroup(decks);
  decks->setToolTipsVisible(true);
  for (const auto& deck : load_deck_entities()) {
    QAction* action = decks->addAction(deck_menu_text(deck.name, decks->fontMetrics()));
    action->setToolTip(deck.name);
    action->setCheckable(true);
    action->setChecked(deck.id == placement_.deck_id);
    action->setActionGroup(deck_group);
    connect(action, &QAction::triggered, this, [this, id = deck.id] { choose_deck(id); });
  }
  if (placement_.kind == kStudyWidgetKind) {
    QMenu* sizes = menu->addMenu("Size");
    auto* size_group = new QActionGroup(sizes);
    for (const auto& [family, label] : kFamilies) {
      QAction* action = sizes->addAction(label);
      action->setCheckable(true);
      action->setChecked(placement_.family == family);
      action->setActionGroup(size_group);
      connect(action, &QAction::triggered, this, [this, f = QString(family)] { set_family(f); });
    }
  }
  connect(menu->addAction("Remove"), &QAction::triggered, this, &WidgetWindow::removeRequested);
  connect(menu->addAction("Open Travik"), &QAction::triggered, this, &WidgetWindow::openTravikRequested);
  menu->addSeparator();
  connect(menu->addAction(QString("Add Widget") + QChar(0x2026)), &QAction::triggered, this,
          &WidgetWindow::addWidgetRequested);
  return menu;
}

void WidgetWindow::openMenu() {
  if (open_menu_) open_menu_->close();
  // popup returns at once, so a unique_ptr held here would destroy the menu while it is open;
  // WA_DeleteOnClose takes over the ownership.
  QMenu* menu = make_menu().release();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  open_menu_ = menu;
  menu->popup(QCursor::pos());
}

// The window system carries out the drag; the new position comes back through xChanged and
// yChanged.
void WidgetWindow::startMove() { view_->startSystemMove(); }

}  // namespace travik::widgets
