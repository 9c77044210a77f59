/*
 * Turns an entry into a PNG picture. entry_view_map gathers the figures, texts, colours and image
 * sources into one map; render_widget gives that map to the QML face in a QQuickView, shows the
 * window and saves what it grabs. Icon and mascot names first pass the caller's `exists` check,
 * and a rejected name becomes an empty source.
 */
#include "widget_render.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QImage>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>

#include "widgets/provider/updated_text.h"

namespace travik::widgets {
namespace {

const QString kArtPrefix = QStringLiteral(":/travik-widgets/art/");

// QFile opens resources under ":/" while QML wants a "qrc:/" URL, so the scheme is put before the
// shared prefix: "travik-icon-gem" becomes "qrc:/travik-widgets/art/travik-icon-gem.png".
QString image_source(const std::optional<QString>& name) {
  return name ? "qrc" + kArtPrefix + *name + ".png" : QString();
}

std::optional<QString> existing(const QString& name, const ImageExists& exists) {
  return exists(name) ? std::optional(name) : std::nullopt;
}

}  // namespace

// Any family other than medium and large, an unknown one included, gets the small size.
QSize widget_size(const QString& family) {
  if (family == "medium") return {364, 170};
  if (family == "large") return {364, 382};
  return {170, 170};
}

bool widget_image_exists(const QString& name) { return QFile::exists(kArtPrefix + name + ".png"); }

// The keys are the names the QML reads, so a renamed key must change there too. Each icon key is
// set even when its image is missing.
QVariantMap entry_view_map(const TravikEntry& e, const QDateTime& now, const ImageExists& exists) {
  const auto art = day_art_background_name(e.streak, e.mood, e.last_review_date, e.date, exists);
  QVariantMap icons;
  icons["streak"] = image_source(existing("travik-icon-streak", exists));
  icons["cards"] = image_source(existing("travik-icon-cards", exists));
  icons["gems"] = image_source(existing("travik-icon-gem", exists));
  icons["best"] = image_source(existing("travik-icon-best", exists));
  return {{"streak", qint64(e.streak)},
          {"longestStreak", qint64(e.longest_streak)},
          {"gems", qint64(e.gems)},
          {"cardsDue", qint64(e.cards_due)},
          {"mood", e.mood},
          {"motivationalMessage", e.motivational_message},
          {"updatedText", relative_updated_text(e.updated_at, now)},
          {"tint", mood_tint(e.mood)},
          {"glow", mood_glow(e.mood)},
          {"artSource", image_source(art)},
          {"mascotSource", image_source(existing(e.mood_icon_name, exists))},
          {"mascotScale", mood_image_scale(e.mood_icon_name)},
          {"icons", icons}};
}

std::optional<QString> render_widget(const QString& family, const TravikEntry& entry, const QDateTime& now,
                                     const QString& out, const ImageExists& exists) {
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(widget_size(family));
  view.setColor(Qt::transparent);
  // Initial properties are applied while the root object is created, so they must be set before
  // setSource.
  view.setInitialProperties({{"entry", entry_view_map(entry, now, exists)}, {"family", family}});
  view.setSource(QUrl("qrc:/qt/qml/Travik/Widgets/views/WidgetFace.qml"));
  // rootObject is null when loading failed, so this check has to come before its use below.
  if (view.status() != QQuickView::Ready) {
    QStringList errors;
    for (const auto& error : view.errors()) errors << error.toString();
    return "the widget view did not load: " + errors.join("; ");
  }
  view.rootObject()->setSize(widget_size(family));
  view.show();
  // The glows are painted on a canvas, which draws in the frame after the
  // first: let that frame pass before the picture is taken.
  view.grabWindow();
  // A local event loop keeps the window's events and frames running for 50 ms; a plain sleep would
  // block the thread that handles them.
  QEventLoop settle;
  QTimer::singleShot(50, &settle, &QEventLoop::quit);
  settle.exec();
  // This second grab is the picture that is kept; the first only forced a frame.
  const QImage image = view.grabWindow();
  if (image.isNull()) return QStringLiteral("the widget could not be drawn");
  if (!image.save(out, "PNG")) return "cannot write " + out;
  return std::nullopt;
}

}  // namespace travik::widgets
