// Travik as it runs (its own start, travik_main), walked from inside by a
// short script, for tests that must watch the whole process, its end above
// all. TRAVIK_WALK names the steps, comma-separated, taken in order with
// clicks and keys on the window as a learner takes them:
//   generate  "Generate Cards" on the Generate sub-tab (start with -uiScreen=trbrain)
//   batch     "Batch generate all N sources" there
//   chat      the Chat sub-tab: a question typed and sent with Return
// Each step done prints "[walk] <step>" on standard output, the last one
// "[walk] done" too. A line "quit" on standard input then presses Ctrl+Q.
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "app/travik_main.h"

namespace {

constexpr int kLookMilliseconds = 50;

bool shown(const QQuickItem* item) {
  for (; item; item = item->parentItem()) {
    if (!item->isVisible() || item->opacity() == 0) return false;
  }
  return true;
}

QQuickItem* find_in(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name && shown(root)) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = find_in(child, name)) return found;
  }
  return nullptr;
}

// The shown and enabled item named `name` in any of the application's windows.
std::pair<QQuickWindow*, QQuickItem*> find_item(const QString& name) {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick || !quick->isExposed()) continue;
    QQuickItem* item = find_in(quick->contentItem(), name);
    if (item && item->isEnabled()) return {quick, item};
  }
  return {nullptr, nullptr};
}

void say(const char* line) {
  std::printf("[walk] %s\n", line);
  std::fflush(stdout);
}

// A step: one action, tried again every kLookMilliseconds until it can be
// taken (its item is shown and enabled).
using Step = std::function<bool()>;

QPointF middle_of(const QQuickItem* item) { return {item->width() / 2, item->height() / 2}; }

// Scrolls each page that holds `item` until its middle is in view, as a
// learner scrolls to a button before pressing it.
void reveal(QQuickItem* item) {
  for (QQuickItem* page = item->parentItem(); page; page = page->parentItem()) {
    if (!page->property("contentY").isValid() || !page->property("flicking").isValid()) continue;
    const qreal middle = item->mapToItem(page, middle_of(item)).y();
    if (middle >= 0 && middle <= page->height()) continue;
    const qreal origin = page->property("originY").toReal();
    const qreal last = origin + std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
    const qreal wanted = page->property("contentY").toReal() + middle - page->height() / 2;
    page->setProperty("contentY", std::clamp(wanted, origin, last));
  }
}

// Whether a click on the middle of `item` reaches it: inside the window and
// every clipping item above it.
bool in_view(const QQuickItem* item) {
  for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
    if (!above->clip() && above->parentItem()) continue;
    const QPointF at = item->mapToItem(above, middle_of(item));
    if (at.x() < 0 || at.y() < 0 || at.x() > above->width() || at.y() > above->height()) return false;
  }
  return true;
}

// Clicks the middle of the item named `name` once it is shown, enabled, in
// view and at rest (an entrance animation moves it at first).
bool click(const QString& name) {
  static QPointF last_seen;
  auto [window, item] = find_item(name);
  if (!item) return false;
  reveal(item);
  const QPointF middle = item->mapToScene(middle_of(item));
  const bool at_rest = middle == last_seen;
  last_seen = middle;
  if (!at_rest || !in_view(item)) return false;
  QTest::mouseClick(window, Qt::LeftButton, {}, middle.toPoint());
  return true;
}

bool ask_in_chat() {
  auto [window, input] = find_item("chatInput");
  if (!input) {
    click("underlineTab_chat");  // the field shows once the sub-tab has opened
    return false;
  }
  if (!click("chatInput")) return false;
  for (const char key : std::string_view("Why does ATP matter?")) QTest::keyClick(window, key);
  QTest::keyClick(window, Qt::Key_Return);
  return true;
}

std::vector<std::pair<QByteArray, Step>> steps_of(const QByteArray& walk) {
  std::vector<std::pair<QByteArray, Step>> steps;
  for (const QByteArray& name : walk.split(',')) {
    if (name == "generate") steps.emplace_back(name, [] { return click("generateButton"); });
    if (name == "batch") steps.emplace_back(name, [] { return click("batchGenerateButton"); });
    if (name == "chat") steps.emplace_back(name, ask_in_chat);
  }
  return steps;
}

void press_quit() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isExposed()) {
      QTest::keyClick(quick, Qt::Key_Q, Qt::ControlModifier);
      return;
    }
  }
}

void walk_when_started() {
  const QByteArray walk = qgetenv("TRAVIK_WALK");
  if (walk.isEmpty()) return;
  auto steps = std::make_shared<std::vector<std::pair<QByteArray, Step>>>(steps_of(walk));
  auto next = std::make_shared<std::size_t>(0);
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, steps, next] {
    if (*next == steps->size()) return;
    auto& [name, step] = (*steps)[*next];
    if (!step()) return;
    say(name.constData());
    if (++*next == steps->size()) {
      say("done");
      timer->stop();
    }
  });
  timer->start(kLookMilliseconds);
  auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
  QObject::connect(input, &QSocketNotifier::activated, qApp, [input] {
    char line[64] = {};
    const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (read <= 0) {
      input->setEnabled(false);
      return;
    }
    if (QByteArray(line).startsWith("quit")) press_quit();
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(walk_when_started)

int main(int argc, char* argv[]) { return travik::travik_main(argc, argv); }
