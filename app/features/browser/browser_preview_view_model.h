// What the card browser's editor panel previews: the open card of the editor
// it is given, as stored, front and back, and the folder the previews read
// card media from (the core's; the screen says when that changes).
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "browser_editor_view_model.h"
#include "browser_route.h"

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
  // Reads the core of `route` and the open card of `editor`; both outlive it.
  BrowserPreviewViewModel(const BrowserRoute& route, const BrowserEditorViewModel& editor, QObject* parent = nullptr);

  QVariantMap active_preview() const;
  QString media_dir() const;

 signals:
  // The open card or its stored faces changed.
  void previewChanged();
  // The route's core changed.
  void mediaDirChanged();

 private:
  const BrowserRoute& route_;
  const BrowserEditorViewModel& editor_;
};

}  // namespace travik::features::browser
