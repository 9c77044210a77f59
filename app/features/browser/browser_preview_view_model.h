// What the card browser's editor panel previews: the open card as stored,
// front and back, and the folder the previews read card media from.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace travik::features {
class BrowserViewModel;
}

namespace travik::features::browser {

class BrowserPreviewViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The browser view model owns its previews")
  // { front, back }, each { html, isFront, css (absent: none), occlusion };
  // empty without an open card among the rows.
  Q_PROPERTY(QVariantMap activePreview READ active_preview NOTIFY previewChanged)
  // "" without a database.
  Q_PROPERTY(QString mediaDir READ media_dir NOTIFY mediaDirChanged)

 public:
  // A child of `screen`, whose core and editor it reads.
  explicit BrowserPreviewViewModel(BrowserViewModel& screen);

  QVariantMap active_preview() const;
  QString media_dir() const;

 signals:
  // The open card or its stored faces changed.
  void previewChanged();
  void mediaDirChanged();

 private:
  BrowserViewModel& screen_;
};

}  // namespace travik::features::browser
