// The About rows: the version line and its copy, the legal pages of the
// configured web domain, the two replays (first-run flow, tour) and the
// update check, which the window carries out.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"

namespace travik::features::settings {

// {title, url} of the legal pages under https://<domain>/legal/; none
// without a domain or with one that is not a plain host name.
QVariantList legal_links(const QString& web_domain);

class SettingsAbout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  Q_PROPERTY(QString versionLine READ version_line NOTIFY servicesChanged)
  Q_PROPERTY(QVariantList legalLinks READ links NOTIFY servicesChanged)

 public:
  using QObject::QObject;

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);
  QString version_line() const;
  QVariantList links() const;

  Q_INVOKABLE void copyVersion() const;
  Q_INVOKABLE void replayTutorial() const;
  Q_INVOKABLE void replayTour() const;
  Q_INVOKABLE void checkForUpdates() const;

 signals:
  void servicesChanged();

 private:
  app::AppServices* services_ = nullptr;
};

}  // namespace travik::features::settings
