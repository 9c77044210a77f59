// The log viewer's model: the application log newest first, its error
// count, and the two actions, copying the whole log (under a header with
// the version and build) and clearing it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/travik_logger.h"

namespace travik::features {

class DebugLogViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  // Newest first: { id, time ("HH:mm:ss"), level, context, message }.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
  Q_PROPERTY(int errorCount READ error_count NOTIFY entriesChanged)

 public:
  using QObject::QObject;

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);
  QVariantList entries() const;
  int error_count() const;

  // The text "Copy" puts on the clipboard.
  Q_INVOKABLE QString copyText() const;
  Q_INVOKABLE void copyLog() const;
  Q_INVOKABLE void clear();

 signals:
  void servicesChanged();
  void entriesChanged();

 private:
  app::TravikLogger* logger() const { return services_ ? services_->logger() : nullptr; }

  QPointer<app::AppServices> services_;
  QMetaObject::Connection logger_connection_;
};

}  // namespace travik::features
