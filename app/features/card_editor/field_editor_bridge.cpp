/*
 * Filters what a web page reports before the field sees it. Every message handler first asks
 * whether the address in current_url_ is the bundled page, then checks the message's shape, and
 * drops it silently if either fails. What passes becomes a signal, and text also goes through
 * sync_, which needsPush later consults to avoid sending the page its own text. The owner must
 * therefore keep kind and currentUrl up to date, since until then messages are ignored.
 */
#include "field_editor_bridge.h"

#include <QVariantMap>
#include <cmath>

#include "app/card_view/card_web_bridge.h"
#include "picked_color.h"

namespace travik::features::card_editor {
namespace {

// The tallest content height taken from a page.
constexpr double kMaxContentHeight = 20000;

bool is_string(const QVariant& value) { return value.typeId() == QMetaType::QString; }

}  // namespace

void FieldEditorBridge::set_kind(const QString& kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  // Also announces a new pageUrl, which is derived from kind.
  emit kindChanged();
}

QUrl FieldEditorBridge::page_url() const {
  // Any kind other than "code" gets the rich page, whereas media and text colour require exactly
  // "rich".
  return QUrl(kind_ == "code" ? "qrc:/travik/editor/code.html" : "qrc:/travik/editor/rich-text.html");
}

void FieldEditorBridge::set_current_url(const QUrl& url) {
  if (current_url_ == url) return;
  current_url_ = url;
  emit currentUrlChanged();
}

void FieldEditorBridge::prepareProfile(QQuickWebEngineProfile* profile, const QString& mediaDir) {
  ::travik::card_view::CardWebBridge::prepare_profile_once(profile, mediaDir);
}

bool FieldEditorBridge::acceptsNavigation(const QUrl& url) const {
  return ::travik::card_editor::editor_page_accepts_navigation(url.toString().toStdString(),
                                                               page_url().toString().toStdString());
}

bool FieldEditorBridge::from_own_page() const { return acceptsNavigation(current_url_); }

bool FieldEditorBridge::needsPush(const QString& text) const {
  return sync_.host_changed(text.toStdString()).has_value();
}

QString FieldEditorBridge::textColorCall(const QColor& color) const {
  if (kind_ != "rich") return {};
  const std::string hex = ::travik::card_editor::text_color_hex(picked_color(color));
  return "setTextColor(\"" + QString::fromStdString(hex) + "\")";
}

void FieldEditorBridge::contentChanged(const QVariant& body) {
  if (!from_own_page()) return;
  if (kind_ == "code") {
    const QVariantMap message = body.toMap();
    const QVariant text = message.value("text");
    const QVariant version = message.value("version");
    // toMap gives an empty map for a body of another type, so reading the members before this
    // check does no harm.
    if (body.typeId() != QMetaType::QVariantMap || !is_string(text) || !version.canConvert<qint64>()) return;
    // A report older than the version held yields the text already held, so the field is told that
    // text instead of the stale one.
    const std::string& taken = sync_.page_changed(text.toString().toStdString(), version.toLongLong());
    emit textEdited(QString::fromStdString(taken));
    return;
  }
  if (!is_string(body)) return;
  // The rich page sends no version; one more than the version held makes sync_ accept every
  // report.
  sync_.page_changed(body.toString().toStdString(), sync_.page_version() + 1);
  emit textEdited(body.toString());
}

void FieldEditorBridge::heightChanged(const QVariant& body) {
  if (!from_own_page()) return;
  bool ok = false;
  const double height = body.toDouble(&ok);
  // NaN and infinity are refused before the cast, for which they have no int value.
  if (!ok || !std::isfinite(height) || height < 0) return;
  // The cap comes before the cast so that the value fits an int: 123.9 becomes 123 and 1e12
  // becomes 20000.
  const int taken = static_cast<int>(std::min(height, kMaxContentHeight));
  if (taken == content_height_) return;
  content_height_ = taken;
  emit contentHeightChanged();
}

void FieldEditorBridge::mediaInsert(const QVariant& body) {
  if (!from_own_page() || kind_ != "rich" || body.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap message = body.toMap();
  // One value that is not a string rejects the whole message, even under a key not used here.
  for (const auto& value : message)
    if (!is_string(value)) return;
  if (!message.contains("tempId") || !message.contains("base64") || !message.contains("ext")) return;
  emit mediaRequested(message.value("tempId").toString(), message.value("base64").toString(),
                      message.value("ext").toString());
}

void FieldEditorBridge::keyOut(const QVariant& body) {
  if (!from_own_page() || !is_string(body)) return;
  const QString key = body.toString();
  if (key == "next" || key == "previous")
    emit tabbedOut(key == "previous");
  else if (key == "escape")
    emit escapePressed();
}

}  // namespace travik::features::card_editor
