// Ends a QML web view together with the QML around it, so that no answer of
// a script run with a callback arrives after the view's QML context has gone.
//
// Qt 6.4's WebEngineView hands such an answer to its callback through the
// view's QML engine, which it finds through the view's context. The context
// goes first (a Loader turned off, a delegate removed, a sheet closed) while
// the view lives on until its deferred deletion; an answer arriving in
// between finds no engine and crashes the process. Deleting the view as soon
// as its context announces its destruction drops its pending answers
// instead: their callbacks are never called. The view is deleted on the
// spot, so whatever tears its QML down from inside one of the view's own
// signals or script answers should do it through a queued call.
//
//   WebEngineView { id: web }
//   WebViewTeardown { view: web }   // declared beside the view, same file
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace travik::card_view {

class WebViewTeardown : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The view to end; set once, from the same QML file as the view.
  Q_PROPERTY(QQuickItem* view READ view WRITE set_view NOTIFY viewChanged)

 public:
  explicit WebViewTeardown(QObject* parent = nullptr);

  QQuickItem* view() const { return view_; }
  void set_view(QQuickItem* view);

  void classBegin() override;
  void componentComplete() override {}

 signals:
  void viewChanged();

 private slots:
  void end_view();

 private:
  QPointer<QQuickItem> view_;
};

}  // namespace travik::card_view
