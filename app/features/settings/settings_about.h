// The About rows: the version line and its copy, the legal pages of the
// configured web domain, the two replays (first-run flow, tour) and the
// update check, which the window carries out.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"

namespace travik::features::settings {

// {title, url} of the legal pages under https://<domain>/legal/; none
// without a domain or with one that is not a plain host name.
QVariantList legal_links(const QString& web_domain);

class SettingsAbout : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString versionLine READ version_line NOTIFY servicesChanged)
  Q_PROPERTY(QVariantList legalLinks READ links NOTIFY servicesChanged)

 public:
  using AsyncViewModel::AsyncViewModel;

  QString version_line() const;
  QVariantList links() const;

  Q_INVOKABLE void copyVersion() const;
  Q_INVOKABLE void replayTutorial() const;
  Q_INVOKABLE void replayTour() const;
  Q_INVOKABLE void checkForUpdates() const;
};

}  // namespace travik::features::settings
