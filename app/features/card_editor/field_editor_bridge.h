// The host side of one field editor page (rich text or source), published
// to the page over QWebChannel as "host". It takes the page's messages,
// checks their shape and that they come from the bundled page itself, and
// turns them into signals for the field; and it decides what the host may
// send back (navigation, echoes of the text). The web view stays in QML;
// everything here is testable without one.
#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QQuickWebEngineProfile>

#include "card_editor/logic/editor_page_rules.h"

namespace travik::features::card_editor {

class FieldEditorBridge : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "rich" (the rich-text page) or "code" (the source page).
  Q_PROPERTY(QString kind READ kind WRITE set_kind NOTIFY kindChanged)
  // The bundled page this bridge serves.
  Q_PROPERTY(QUrl pageUrl READ page_url NOTIFY kindChanged)
  // The address the web view shows now; messages count only while it is the page.
  Q_PROPERTY(QUrl currentUrl READ current_url WRITE set_current_url NOTIFY currentUrlChanged)
  Q_PROPERTY(int contentHeight READ content_height NOTIFY contentHeightChanged)
  // The page edit the host's text is based on (source page).
  Q_PROPERTY(qint64 pageVersion READ page_version NOTIFY textEdited)

 public:
  explicit FieldEditorBridge(QObject* parent = nullptr) : QObject(parent) {}

  // Readies `profile` for the field page: the card's pictures ("/media/…",
  // shown as "travik-media:///…") are served from `mediaDir`.
  Q_INVOKABLE void prepareProfile(QQuickWebEngineProfile* profile, const QString& mediaDir);

  QString kind() const { return kind_; }
  void set_kind(const QString& kind);
  QUrl page_url() const;
  QUrl current_url() const { return current_url_; }
  void set_current_url(const QUrl& url);
  int content_height() const { return content_height_; }
  qint64 page_version() const { return sync_.page_version(); }

  Q_INVOKABLE bool acceptsNavigation(const QUrl& url) const;
  // Whether the host's `text` must be sent to the page (it differs from
  // what the page last reported).
  Q_INVOKABLE bool needsPush(const QString& text) const;
  // The host sent `text` to the page.
  Q_INVOKABLE void pushed(const QString& text) { sync_.host_sent(text.toStdString()); }
  // The script that colours the rich page's selection: setTextColor("#RRGGBB")
  // with the colour in sRGB, whatever model it was picked in; empty for the
  // source page, which has no colours.
  Q_INVOKABLE QString textColorCall(const QColor& color) const;

  // ---- called by the page ----
  // Rich page: the field's HTML (a string). Source page: { text, version }.
  Q_INVOKABLE void contentChanged(const QVariant& body);
  Q_INVOKABLE void heightChanged(const QVariant& body);
  // { tempId, base64, ext }, all strings.
  Q_INVOKABLE void mediaInsert(const QVariant& body);
  // A key the page leaves to the host: "next" (Tab), "previous" (Shift+Tab)
  // or "escape".
  Q_INVOKABLE void keyOut(const QVariant& body);

 signals:
  void kindChanged();
  void currentUrlChanged();
  void contentHeightChanged();
  void textEdited(const QString& text);
  void mediaRequested(const QString& tempId, const QString& dataUrl, const QString& extension);
  // The keyboard goes on to the next field, or back to the previous one.
  void tabbedOut(bool backward);
  void escapePressed();

 private:
  bool from_own_page() const;

  QString kind_ = "rich";
  QUrl current_url_;
  int content_height_ = 0;
  ::travik::card_editor::SourceEditorSync sync_;
};

}  // namespace travik::features::card_editor
