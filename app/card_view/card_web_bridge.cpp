/*
 * Turns content handed over by QML into script calls for one long-lived page, and feeds the page's
 * reports and the view's callbacks back into state that QML can bind to. Content enters through
 * show; the tracker holds it until pageLoaded(true) or passes it straight on to push. push numbers
 * the content and emits runScript, whose results come back through scriptFinished, while paint and
 * height reports arrive through host_. A link needs two inputs, a navigation and a reported click,
 * which must meet in link_gate_ before open_outside acts.
 */
#include "app/card_view/card_web_bridge.h"

#include <QDesktopServices>
#include <QJsonValue>
#include <QQuickWebEngineProfile>
#include <QWebEngineNavigationRequest>

#include "app/card_view/logic/card_log.h"
#include "app/card_view/logic/card_navigation.h"
#include "app/card_view/logic/card_script.h"
#include "app/card_view/webview/card_profile.h"
#include "app/card_view/webview/card_url_schemes.h"

namespace travik::card_view {

namespace {

constexpr char kPreparedProperty[] = "travikCardSchemes";

}  // namespace

CardWebBridge::CardWebBridge(QObject* parent)
    : QObject(parent),
      host_(new CardHost(this)),
      open_link_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      link_gate_([this] { return clock_.elapsed(); }) {
  // The gate's lambda reads clock_, so the clock must run before a click or navigation reaches the
  // gate. Only differences between readings matter.
  clock_.start();
  connect(host_, &CardHost::linkReported, this,
          [this](const QUrl& url) { open_outside(link_gate_.click_reported(url)); });
  // Only the report of the newest push counts: an older one says nothing
  // about what the page shows now.
  connect(host_, &CardHost::paintReported, this, [this](qint64 generation) {
    // After pushes 1 and 2, a late report of 1 is dropped and the flag stays false until 2 is
    // reported.
    if (generation == push_count_) set_content_painted(true);
  });
  connect(host_, &CardHost::heightReported, this, [this](double height) {
    if (height == content_height_) return;
    content_height_ = height;
    emit contentHeightChanged();
  });
}

QUrl CardWebBridge::template_url() const { return card_template_url(); }

void CardWebBridge::prepareProfile(QQuickWebEngineProfile* profile, const QString& mediaDir) {
  prepare_profile_once(profile, mediaDir);
}

void CardWebBridge::prepare_profile_once(QQuickWebEngineProfile* profile, const QString& media_dir) {
  // The mark lives on the profile, not on a bridge, so views sharing a profile prepare it once.
  // The first caller's media_dir wins; a later call with another directory changes nothing.
  if (!profile || profile->property(kPreparedProperty).toBool()) return;
  profile->setProperty(kPreparedProperty, true);
  prepare_card_profile(*profile, media_dir);
}

void CardWebBridge::decideNavigation(QWebEngineNavigationRequest* request) {
  if (!request) return;
  const QUrl url = request->url();
  const CardNavigationRequest asked{
      url, request->navigationType() == QWebEngineNavigationRequest::LinkClickedNavigation, request->isMainFrame()};
  switch (decide_card_navigation(asked, template_url(), template_requested_)) {
    case CardNavigation::LoadTemplate:
      // Set on acceptance rather than when the load ends, so a second request for the template
      // address is refused from here on.
      template_requested_ = true;
      request->accept();
      return;
    case CardNavigation::OpenOutside:
      request->reject();
      ++refused_navigations_;
      emit navigationRefused();
      // The navigation is refused in the page either way; the gate returns the URL only if a
      // matching click report came shortly before. Otherwise the link opens from the linkReported
      // handler, should the click arrive in time.
      open_outside(link_gate_.navigation(url));
      return;
    case CardNavigation::Refuse:
      request->reject();
      ++refused_navigations_;
      emit navigationRefused();
      card_log_info(asked.is_link_click ? blocked_link_line(url)
                                        : QStringLiteral("[CardWebView] refused navigation to scheme: ") +
                                              (url.scheme().isEmpty() ? QStringLiteral("<nil>") : url.scheme()),
                    QStringLiteral("CardWebBridge::decideNavigation"));
      return;
  }
}

void CardWebBridge::open_outside(const std::optional<QUrl>& url) {
  if (!url) return;
  emit linkOpened(*url);
  open_link_(*url);
}

void CardWebBridge::show(const QVariantMap& content) {
  // Missing and null css both become nullopt, while an empty string stays a value. The tracker
  // sees those as different and pushes again, although push sends the page "" for both.
  const QVariant css = content.value(QStringLiteral("css"));
  const CardContent value{content.value(QStringLiteral("html")).toString(),
                          content.value(QStringLiteral("isFront"), true).toBool(),
                          css.isValid() && !css.isNull() ? std::optional<QString>(css.toString()) : std::nullopt,
                          content.value(QStringLiteral("occlusion")).toBool()};
  if (auto pushed = tracker_.update(value)) push(*pushed);
}

void CardWebBridge::set_content_painted(bool painted) {
  if (painted == content_painted_) return;
  content_painted_ = painted;
  emit contentPaintedChanged();
}

void CardWebBridge::pageLoaded(bool ok) {
  // After the first successful load, later load results are ignored. A failed load leaves the
  // tracker waiting, so the newest content is kept for a later success.
  if (tracker_.is_page_loaded()) return;
  if (!ok) {
    card_log_error(QStringLiteral("[CardWebView] navigation failed (load): ") + template_url().toString(),
                   QStringLiteral("CardWebBridge::pageLoaded"));
    return;
  }
  if (auto pushed = tracker_.page_loaded()) push(*pushed);
}

void CardWebBridge::push(const CardContent& content) {
  ++push_count_;
  if (content.occlusion) {
    emit runScript(card_script_call(QStringLiteral("renderOcclusion"), {QJsonValue(content.html)}), true);
  } else {
    // The styles go out before the content they apply to. Just one call in either branch passes
    // true, so a push adds one to render_count_, not two.
    emit runScript(card_script_call(QStringLiteral("setCardCSS"), {QJsonValue(content.css.value_or(QString()))}),
                   false);
    emit runScript(
        card_script_call(QStringLiteral("renderContent"), {QJsonValue(content.html), QJsonValue(content.is_front)}),
        true);
  }
  // Must come before reportPaint is requested: cleared afterwards, the flag could overwrite a
  // report that had already arrived.
  set_content_painted(false);
  emit runScript(card_script_call(QStringLiteral("reportPaint"), {QJsonValue(push_count_)}), false);
  emit pushed();
}

void CardWebBridge::scriptFinished(const QVariant& result, bool signalsRender) {
  // The wrapped script returns a string, "" on success, so a result of another type means the
  // wrapper itself gave no answer. An error is logged but does not stop the render from being
  // counted below.
  const QString error =
      result.typeId() == QMetaType::QString ? result.toString() : QStringLiteral("script did not run");
  if (!error.isEmpty())
    card_log_error(QStringLiteral("[CardWebView] script error: ") + error,
                   QStringLiteral("CardWebBridge::scriptFinished"));
  if (signalsRender) {
    ++render_count_;
    emit rendered();
  }
  if (signalsRender && !has_rendered_) {
    has_rendered_ = true;
    emit firstRendered();
  }
}

}  // namespace travik::card_view
