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
#include "app/shell/frame/async_view_model.h"

namespace travik::features::card_editor {

class CardPreviewMedia : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString folder READ folder NOTIFY servicesChanged)

 public:
  using AsyncViewModel::AsyncViewModel;

  QString folder() const;
};

}  // namespace travik::features::card_editor
