// The log viewer's model: the application log newest first, its error
// count, and the two actions, copying the whole log (under a header with
// the version and build) and clearing it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/shell/travik_logger.h"

namespace travik::features {

class DebugLogViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Newest first: { id, time ("HH:mm:ss"), level, context, message }.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
  Q_PROPERTY(int errorCount READ error_count NOTIFY entriesChanged)

 public:
  using AsyncViewModel::AsyncViewModel;

  QVariantList entries() const;
  int error_count() const;

  // The text "Copy" puts on the clipboard.
  Q_INVOKABLE QString copyText() const;
  Q_INVOKABLE void copyLog() const;
  Q_INVOKABLE void clear();

 signals:
  void entriesChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  app::TravikLogger* logger() const { return services() ? services()->logger() : nullptr; }

  QMetaObject::Connection logger_connection_;
};

}  // namespace travik::features
