// Where the shell finds the screens that feature modules bring: a tab's
// root screen and named routes that any screen may push. The build fills
// the catalog from each feature's own declaration (app/features); the
// shell asks it by name and falls back to its own placeholder for a tab
// no feature has claimed yet.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <map>

namespace travik::app {

class FeatureCatalog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application fills the feature catalog")

 public:
  using QObject::QObject;

  // A later entry under the same name replaces the earlier one.
  void add_route(const QString& name, const QUrl& screen) { routes_[name] = screen; }
  void add_tab_screen(const QString& tab, const QUrl& screen) { tabs_[tab] = screen; }

  // An empty URL when nothing is known under that name.
  Q_INVOKABLE QUrl routeUrl(const QString& name) const { return find(routes_, name); }
  Q_INVOKABLE QUrl tabScreenUrl(const QString& tab) const { return find(tabs_, tab); }

 private:
  static QUrl find(const std::map<QString, QUrl>& map, const QString& key) {
    auto it = map.find(key);
    return it == map.end() ? QUrl() : it->second;
  }

  std::map<QString, QUrl> routes_;
  std::map<QString, QUrl> tabs_;
};

}  // namespace travik::app
