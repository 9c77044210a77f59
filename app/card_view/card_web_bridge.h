// The C++ half of one card web view in QML (CardWebView.qml). A QML
// WebEngineView cannot take our CardPage, so this object gives it the same
// rules: it prepares the shared off-the-record profile with the two card
// schemes, decides every navigation (the card page once; afterwards only a
// clicked web or mail link, opened outside; nothing else), keeps track of
// what the page shows so that a new card is pushed into the loaded page
// rather than reloading it, and writes every script call with JSON-encoded
// arguments. The page reports its height to `host` over the web channel.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWebEngineProfile>
#include <QUrl>
#include <QWebEngineNavigationRequest>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "app/card_view/logic/outside_link_gate.h"
#include "app/card_view/logic/card_push.h"
#include "app/card_view/webview/card_host.h"

namespace travik::card_view {

class CardWebBridge : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* host READ host CONSTANT)
  Q_PROPERTY(QUrl templateUrl READ template_url CONSTANT)
  // Pixels the page's content needs; 0 until the page reports.
  Q_PROPERTY(double contentHeight READ content_height NOTIFY contentHeightChanged)
  // Values pushed into the page so far, and renders the page finished (for
  // the benchmark harness and tests).
  Q_PROPERTY(int pushCount READ push_count NOTIFY pushed)
  Q_PROPERTY(int renderCount READ render_count NOTIFY rendered)
  // True once the page says it has painted the newest value it was given;
  // false from the moment a different value arrives until then. What the
  // view shows may depend on it (a card's question shown before its
  // answer can be seen), never on time.
  Q_PROPERTY(bool contentPainted READ content_painted NOTIFY contentPaintedChanged)
  // Navigations refused in the page since it loaded (a link that opens
  // outside is refused in the page too).
  Q_PROPERTY(int refusedNavigations READ refused_navigations NOTIFY navigationRefused)

 public:
  using LinkOpener = std::function<void(const QUrl&)>;
  explicit CardWebBridge(QObject* parent = nullptr);

  QObject* host() const { return host_; }
  QUrl template_url() const;
  double content_height() const { return content_height_; }
  int push_count() const { return push_count_; }
  int render_count() const { return render_count_; }
  bool content_painted() const { return content_painted_; }
  int refused_navigations() const { return refused_navigations_; }
  void set_link_opener(LinkOpener opener) { open_link_ = std::move(opener); }

  // Installs the card schemes in `profile` once (media files from
  // `mediaDir`) and turns its disk cache and cookies off.
  Q_INVOKABLE void prepareProfile(QQuickWebEngineProfile* profile, const QString& mediaDir);
  // The same for any view of the profile (the card editor's field pages
  // show a card's pictures through the media scheme); null is ignored.
  static void prepare_profile_once(QQuickWebEngineProfile* profile, const QString& media_dir);
  // Accepts or refuses a navigation of the view.
  Q_INVOKABLE void decideNavigation(QWebEngineNavigationRequest* request);
  // A new value to show: { html, isFront, css (absent: none), occlusion }.
  Q_INVOKABLE void show(const QVariantMap& content);
  // The view finished a load; `ok` false for a failed one.
  Q_INVOKABLE void pageLoaded(bool ok);
  // The outcome of a script call made through runScript: "" or the error.
  Q_INVOKABLE void scriptFinished(const QVariant& result, bool signalsRender);

 signals:
  // Run `script` in the page and hand its result to scriptFinished.
  void runScript(const QString& script, bool signalsRender);
  void contentHeightChanged();
  void firstRendered();
  void pushed();
  void rendered();
  void contentPaintedChanged();
  void navigationRefused();
  // A clicked web or mail link is being opened outside.
  void linkOpened(const QUrl& url);

 private:
  void push(const CardContent& content);
  void open_outside(const std::optional<QUrl>& url);
  void set_content_painted(bool painted);

  CardHost* host_;
  CardPushTracker tracker_;
  LinkOpener open_link_;
  bool template_requested_ = false;
  bool has_rendered_ = false;
  double content_height_ = 0;
  int push_count_ = 0;
  int render_count_ = 0;
  bool content_painted_ = false;
  int refused_navigations_ = 0;
  QElapsedTimer clock_;
  OutsideLinkGate link_gate_;
};

}  // namespace travik::card_view
