#pragma once

#include <QString>
#include <QWebEngineUrlSchemeHandler>

namespace travik::card_view {

// Answers "travik-media:///<file>" requests from the media directory: the
// file's bytes, the placeholder picture for a missing file, or a failed
// request for a name that is not a flat media name. No CORS header is sent,
// so no page can read the bytes through a script.
class MediaSchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  explicit MediaSchemeHandler(QString media_dir, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  QString media_dir_;
};

}  // namespace travik::card_view
