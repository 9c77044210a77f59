#pragma once

#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace travik::ui {

class BoundedDownload;

// The picture of TravikMediaImage.qml: loads `src` off the main thread and
// paints it fitted into the item with its aspect ratio kept, centred. Only
// media names (read from `mediaDirectory`), data: URLs and https: addresses
// are read, each bounded to kMediaImageMaxBytes; https: also in time.
// Nothing else (file:, http:, paths) is ever read. A new `src` drops the
// result of the load before it; the last picture stays until the new one
// arrives.
class MediaImageView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString src READ src WRITE set_src NOTIFY srcChanged)
  // The folder card media lie in, flat; "" reads no media names.
  Q_PROPERTY(QString mediaDirectory READ media_directory WRITE set_media_directory NOTIFY mediaDirectoryChanged)
  Q_PROPERTY(bool hasImage READ has_image NOTIFY imageChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QSize imageSize READ image_size NOTIFY imageChanged)
  // "[image: <src>]", shown while there is no picture.
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY srcChanged)

 public:
  static constexpr int kDownloadTimeoutMilliseconds = 15000;

  explicit MediaImageView(QQuickItem* parent = nullptr);
  ~MediaImageView() override;

  QString src() const { return src_; }
  void set_src(const QString& src);
  QString media_directory() const { return media_directory_; }
  void set_media_directory(const QString& directory);
  bool has_image() const { return !image_.isNull(); }
  bool loading() const { return loading_; }
  QSize image_size() const { return image_.size(); }
  QString placeholder() const;

  void paint(QPainter* painter) override;

 signals:
  void srcChanged();
  void mediaDirectoryChanged();
  void imageChanged();
  void loadingChanged();

 protected:
  void componentComplete() override;

 private:
  void reload();
  void decode_async(quint64 generation, std::function<std::optional<QByteArray>()> read);
  void apply(quint64 generation, const QImage& image);
  void set_loading(bool loading);

  QString src_;
  QString media_directory_;
  QImage image_;
  bool loading_ = false;
  quint64 generation_ = 0;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::unique_ptr<BoundedDownload> download_;
};

}  // namespace travik::ui
