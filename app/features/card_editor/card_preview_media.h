// Where the card editor's previews find the pictures and sounds a card
// names ("/media/<file>"): the media folder of the open database, read at
// each use. Empty while no database is open; the previews then show the
// card's text with the media scheme's placeholder in place of pictures.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"

namespace travik::features::card_editor {

class CardPreviewMedia : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  Q_PROPERTY(QString folder READ folder NOTIFY servicesChanged)

 public:
  using QObject::QObject;

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);
  QString folder() const;

 signals:
  void servicesChanged();

 private:
  QPointer<app::AppServices> services_;
};

}  // namespace travik::features::card_editor
