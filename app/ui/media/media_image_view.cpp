#include "app/ui/media/media_image_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QThread>

#include "app/ui/media/bounded_download.h"
#include "app/ui/media/bounded_read.h"
#include "app/ui/media/media_image_source.h"

namespace travik::ui {

namespace {

// Decoding may allocate far more than the file's bytes (a tiny PNG can
// claim a huge canvas); the reader refuses images past this.
constexpr int kDecodeAllocationLimitMegabytes = 128;

// Plain raster formats only, told by their content: a vector picture (SVG)
// may name further files for the reader to fetch.
bool is_raster_format(const QByteArray& format) {
  static const QByteArrayList formats{"png", "jpeg", "jpg", "gif", "webp", "bmp"};
  return formats.contains(format.toLower());
}

QImage decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!is_raster_format(reader.format())) return {};
  reader.setAllocationLimit(kDecodeAllocationLimitMegabytes);
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace

MediaImageView::MediaImageView(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setFlag(ItemHasContents, true);
}

MediaImageView::~MediaImageView() = default;

void MediaImageView::set_src(const QString& src) {
  if (src_ == src) return;
  src_ = src;
  emit srcChanged();
  if (isComponentComplete()) reload();
}

void MediaImageView::set_media_directory(const QString& directory) {
  if (media_directory_ == directory) return;
  media_directory_ = directory;
  emit mediaDirectoryChanged();
  if (isComponentComplete()) reload();
}

QString MediaImageView::placeholder() const { return media_image_placeholder(src_); }

void MediaImageView::componentComplete() {
  QQuickPaintedItem::componentComplete();
  reload();
}

void MediaImageView::reload() {
  const quint64 generation = ++generation_;
  download_.reset();
  const auto source = resolve_media_image_source(src_);
  switch (source.kind) {
    case MediaImageSource::Kind::None: return apply(generation, {});
    case MediaImageSource::Kind::MediaFile: {
      if (media_directory_.isEmpty()) return apply(generation, {});
      const QString path = QDir(media_directory_).filePath(source.media_name);
      return decode_async(generation, [path] { return read_file_bounded(path, kMediaImageMaxBytes); });
    }
    case MediaImageSource::Kind::Data: {
      const QString text = src_;
      return decode_async(generation, [text] { return decode_data_url(text, kMediaImageMaxBytes); });
    }
    case MediaImageSource::Kind::Https: {
      if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
      set_loading(true);
      download_ =
          std::make_unique<BoundedDownload>(*network_, source.url, kMediaImageMaxBytes, kDownloadTimeoutMilliseconds);
      connect(download_.get(), &BoundedDownload::finished, this, [this, generation](bool ok, const QByteArray& bytes) {
        if (generation != generation_) return;
        if (!ok) return apply(generation, {});
        decode_async(generation, [bytes] { return std::optional<QByteArray>(bytes); });
      });
      return;
    }
  }
}

void MediaImageView::decode_async(quint64 generation, std::function<std::optional<QByteArray>()> read) {
  set_loading(true);
  QPointer<MediaImageView> self(this);
  // A thread of its own that goes when it ends: a slow disk never holds a
  // thread that other work (or the renderer) needs, and the view's end never
  // waits for it.
  QThread* reader = QThread::create([self, generation, read = std::move(read)] {
    const auto bytes = read();
    QImage image = bytes ? decode(*bytes) : QImage();
    // Back on the main thread, where `self` may be checked safely.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, generation, image = std::move(image)] {
          if (self) self->apply(generation, image);
        },
        Qt::QueuedConnection);
  });
  connect(reader, &QThread::finished, reader, &QObject::deleteLater);
  reader->start();
}

void MediaImageView::apply(quint64 generation, const QImage& image) {
  if (generation != generation_) return;  // a newer src is loading
  set_loading(false);
  image_ = image;
  emit imageChanged();
  update();
}

void MediaImageView::set_loading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  emit loadingChanged();
}

void MediaImageView::paint(QPainter* painter) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  const QSizeF fitted = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, image_);
}

}  // namespace travik::ui
