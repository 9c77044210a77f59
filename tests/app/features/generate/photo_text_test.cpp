/*
 * Runs text recognition on pictures made in memory, first through photo_text and decode_photo
 * alone, then through the whole upload path. The fixture draws one known sentence and encodes it
 * as PNG or HEIC, so no image files are needed. The last test drops such a photo on the view
 * model, waits for its background work and looks for the sentence in the database.
 */
#include "app/features/generate/photo_text.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <cstring>
#include <fstream>

#include "app/shell/frame/work_pools.h"
#include "app/features/generate/facade_generation_core.h"
#include "app/features/generate/generate_view_model.h"
#include "tests/support/temp_dir.h"

namespace travik::features::generate {
namespace {

constexpr char kSentence[] = "The quick brown fox jumps over the lazy dog near the river bank.";

class PhotoText : public ::testing::Test {
 protected:
  // Fonts and painting need a QGuiApplication, and a process may hold only one, so an existing one
  // is kept. The platform must be set before the application is built, and the offscreen one needs
  // no display. Qt keeps references to argc and argv, which is why they are static.
  static void SetUpTestSuite() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "photo_text_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives as long as the program
  }

  // The sentence printed in 12 pt on a page scanned at 300 dpi.
  static QImage page() {
    // 2480 pixels is the width of an A4 page at 300 dpi: 210 mm / 25.4 * 300.
    QImage image(2480, 400, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    // 12 pt is 12/72 inch, which at 300 dpi gives 50 pixels.
    font.setPixelSize(50);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(100, 100, 2300, 200), Qt::AlignLeft | Qt::AlignVCenter, kSentence);
    return image;
  }

  static QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  // Encodes through libheif in memory. Without an HEVC encoder the result is empty, which callers
  // must check before using it.
  static QByteArray heic(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray out;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
      heif_encoder_set_lossy_quality(encoder, 90);
      heif_image* image = nullptr;
      heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
      heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
      int stride = 0;
      uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
      // Rows are copied one at a time because both images may pad their rows, and the paddings
      // need not agree. One block copy would then skew the picture.
      for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
      heif_context_encode_image(context, image, encoder, nullptr, nullptr);
      // libheif hands the finished file to this callback, whose last argument is the QByteArray
      // passed to heif_context_write. The leading 1 is the version of the writer struct.
      heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* target) {
                           static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                         }};
      heif_context_write(context, &writer, &out);
      heif_image_release(image);
      heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return out;
  }
};

TEST_F(PhotoText, APrintedSentenceIsReadFromPngAndHeic) {
  const QImage image = page();
  // The second argument says whether the bytes are HEIC.
  EXPECT_TRUE(photo_text(png(image), false).contains("quick brown fox jumps over the lazy dog"));
  const QByteArray encoded = heic(image);
  ASSERT_FALSE(encoded.isEmpty()) << "no HEVC encoder in libheif";
  EXPECT_TRUE(photo_text(encoded, true).contains("quick brown fox jumps over the lazy dog"));
}

TEST_F(PhotoText, WhatIsNoImageGivesNoText) {
  EXPECT_EQ(photo_text("GIF89a not really", false), "");
  EXPECT_EQ(photo_text(QByteArray(64, '\0'), true), "");
  // A PNG cut off after 200 bytes still has a valid signature, so this fails in decoding rather
  // than at the first look.
  EXPECT_EQ(photo_text(png(page()).left(200), false), "");
}

TEST_F(PhotoText, AHugeImageIsScaledBeforeItIsRead) {
  QImage wide(6000, 4000, QImage::Format_Grayscale8);
  wide.fill(Qt::white);
  const QImage decoded = decode_photo(png(wide), false);
  ASSERT_FALSE(decoded.isNull());
  // The product is taken in 64 bits so that large sides cannot overflow an int. The ratio check
  // below shows that 6000 by 4000 shrinks evenly, not by cropping or squeezing one side.
  EXPECT_LE(qint64(decoded.width()) * decoded.height(), kMaxPhotoPixels);
  EXPECT_NEAR(double(decoded.width()) / decoded.height(), 1.5, 0.01);
}

// Dropped on the screen, a photo of the sentence, as PNG and as HEIC,
// becomes a text document holding it in the learner's store.
TEST_F(PhotoText, ADroppedPhotoBecomesADocumentHoldingItsSentence) {
  travik::testing::TempDir dir;
  auto opened = facade::TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
  ASSERT_TRUE(opened.has_value()) << opened.error().display();
  std::shared_ptr<facade::TravikDatabase> db = *opened;
  auto core = std::make_shared<FacadeGenerationCore>([db] { return db; }, [] { return facade::FfiAiProviderConfig{}; });
  // The pool is declared before the model that points to it, so it is destroyed after it.
  travik::app::WaitingPool pool;
  GenerateViewModel model(core, &pool, {}, {});
  const QImage image = page();
  const std::pair<std::string, QByteArray> photos[] = {{"note.png", png(image)}, {"note.HEIC", heic(image)}};
  for (const auto& [name, bytes] : photos) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.isEmpty());
    std::ofstream(dir.file(name), std::ios::binary).write(bytes.constData(), bytes.size());
    const int before = model.sources()->document_count();
    model.sources()->uploadDocument(QUrl::fromLocalFile(QString::fromStdString(dir.file(name))));
    // Recognition takes real time, so the limit is generous. qWaitFor keeps the event loop
    // running, which lets results from the pool reach the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.busy(); }, 120000));
    EXPECT_EQ(model.error(), "");
    ASSERT_EQ(model.sources()->document_count(), before + 1);
    // The newest document is expected at the front. Both photos end up with the same file name, so
    // the query below goes by id to tell them apart.
    const auto& stored = model.sources()->document_records().front();
    EXPECT_EQ(stored.file_type, "txt");
    EXPECT_EQ(stored.filename, "note (photo).txt");
    auto holding = db->with_store([&](store::Connection conn) -> facade::FfiResult<int64_t> {
      auto st = conn.prepare("SELECT COUNT(*) FROM ai_chunks WHERE document_id = ?1 AND content LIKE ?2");
      if (!st) return facade::ffi_fail(facade::FfiError::from(st.error()));
      st->bind(1, stored.id).bind(2, std::string("%quick brown fox jumps over the lazy dog%"));
      return facade::lift(st->scalar_int64());
    });
    ASSERT_TRUE(holding.has_value());
    // One chunk must hold the phrase unbroken; a text split inside it would give 0.
    EXPECT_EQ(*holding, 1);
  }
}

}  // namespace
}  // namespace travik::features::generate
