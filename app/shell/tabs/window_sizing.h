// The main window's first size, made to fit the screen it opens on.
#pragma once

#include <QObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace travik::app {

// The size the window would like, and the smallest it may become.
inline constexpr QSize kPreferredWindowSize{1200, 800};
inline constexpr QSize kMinimumWindowSize{800, 600};

// The preferred size, cut down in each direction to the screen's available
// area (the screen less its panels); an available area of 0 or less in a
// direction is unknown and cuts nothing.
QSize first_window_size(QSize available);

// 800 x 600, or less in a direction where the available area is smaller, so
// that the window always fits on its screen.
QSize minimum_window_size(QSize available);

// The rules above for the window's QML (WindowSizing).
class WindowSizing : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit WindowSizing(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QSize firstSize(int available_width, int available_height) const {
    return first_window_size({available_width, available_height});
  }
  Q_INVOKABLE QSize minimumSize(int available_width, int available_height) const {
    return minimum_window_size({available_width, available_height});
  }
};

}  // namespace travik::app
